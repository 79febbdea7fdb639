// trasvelo-temario repaso: today's review, the questions the journal says are due, as the
// topic "Repaso de hoy".
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/desktop_notice.h"
#include "companion/journal_fit.h"
#include "companion/named_topics.h"
#include "companion/recorded_exams.h"
#include "journal/journal_check.h"
#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "platform/program_start.h"
#include "study/calendar.h"
#include "study/fit_report.h"
#include "study/own_topics.h"
#include "study/review_plan.h"
#include "study/score_forecast.h"
#include "study/student_parameters.h"

#include <QDateTime>

#include <sqlite3.h>

#include <optional>

namespace trasvelo::temario {

using namespace trasvelo::study;
namespace {

// Starts Trasvelo with `arguments`; returns `code`, or ExitRefused after saying on `err` that
// it could not be started.
int startTrasvelo(QIODevice& err, const QStringList& arguments, int code) {
    // The qualified name reaches the function of the outer namespace. The plain one would find
    // this three-argument function first and look no further.
    if (const QString error = trasvelo::startTrasvelo(arguments); !error.isEmpty()) {
        fail(err, error);
        return ExitRefused;
    }
    return code;
}

// "15 para repasar y 3 nuevas", "15 para repasar, 4 por el examen y 3 nuevas", "3 nuevas".
QString contents(const ReviewPlan& plan) {
    // Counts of zero are left out. The last part is joined with " y " and those before it with
    // commas: 15, 4 and 3 give "15 para repasar, 4 por el examen" and then " y 3 nuevas".
    QStringList parts;
    if (plan.dueChosen > 0)
        parts.append(QStringLiteral("%1 para repasar").arg(plan.dueChosen));
    if (plan.forExamsChosen > 0)
        parts.append(QStringLiteral("%1 por el examen").arg(plan.forExamsChosen));
    if (plan.newChosen > 0)
        parts.append(
            QStringLiteral("%1 %2")
                .arg(plan.newChosen)
                .arg(plan.newChosen == 1 ? QStringLiteral("nueva") : QStringLiteral("nuevas")));
    // takeLast() needs a part to take, so at least one of the three counts must be above zero.
    // writeReview gets here only past its return for a plan without questions.
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

// Plans today's review and writes it, then with `open` starts Trasvelo. What the user of a
// launcher should see besides the review's own line goes to `notice` as well.
int writeReview(const CommandRun& run, const QString& folder, const QStringList& topics,
                const ReviewRequest& request, bool open, QStringList* notice) {
    // The output keeps the line break at the end and the notice loses it, because repaso joins the
    // notice's entries with line breaks of its own.
    const auto say = [&](const QString& text) {
        write(run.out, text);
        if (notice)
            notice->append(text.trimmed());
    };
    // With `open`, a failure from here on still starts Trasvelo, without a session. The exit code
    // stays that of the failure, unless the start itself fails, which gives ExitRefused.
    QList<TopicFile> named;
    if (!readNamedTopics(topics, folder, run.err, named))
        return open ? startTrasvelo(run.err, {}, ExitRefused) : ExitRefused;

    // Shared by the failures to open the journal, to read the parameters and to plan, so that they
    // give the same message and exit code and differ only in `why`.
    const auto unreadable = [&](const QString& why) {
        fail(run.err, QStringLiteral("no se puede leer el historial %1: %2")
                          .arg(folder + JournalFileName, why));
        return open ? startTrasvelo(run.err, {}, ExitRefused) : ExitRefused;
    };
    // The parameters the schedule uses, fitted again first when the journal has grown; the
    // check that the journal is whole, for the writes, runs meanwhile.
    StudentParameters parameters;
    // Stays empty when there is no journal, and writeOwnTopic then gets a null pointer. It is
    // declared out here because the check begun below is used again when the topic is written.
    std::optional<JournalCheck> check;
    JournalReader journal;
    const JournalOpening opening = journal.open(folder + JournalFileName);
    // A missing journal is not a failure: the run goes on with `parameters` as constructed, and
    // the topics named can still give new questions.
    if (opening.state != JournalOpening::Ready && opening.state != JournalOpening::Missing)
        return unreadable(journalFailureReason(opening, journal.busyTimeout()));
    if (opening.state == JournalOpening::Ready) {
        check.emplace(folder + JournalFileName, journal.busyTimeout());
        bool refit = false;
        // SQLITE_DONE is the success value of both calls. refitNow needs parameters.fit, so it
        // runs only once the parameters have been read, and the one test after the two covers a
        // failure of either.
        int rc = studentParameters(&journal, parameters);
        if (rc == SQLITE_DONE)
            rc = refitNow(folder, journal, parameters.fit, refit);
        if (rc != SQLITE_DONE)
            return unreadable(journalFailureReason(rc, journal.systemError(), journal.errorText(),
                                                   journal.busyTimeout()));
        FsrsFitRecord fit;
        if (refit) {
            // A refit that fails ends the run before anything is planned, with the code of
            // fitAndRecord and not a fixed ExitRefused.
            if (const int code = fitAndRecord(folder, journal, *check, true, fit, run.err);
                code != ExitOk)
                return open ? startTrasvelo(run.err, {}, code) : code;
            write(run.out, QStringLiteral("FSRS se ajusta de nuevo a sus respuestas (el "
                                          "historial ha crecido desde el último ajuste): %1\n")
                               .arg(fitOutcomeText(fit)));
            // `parameters` still holds what was read before the fit. Without this second read the
            // schedule below would be made with the old values.
            if ((rc = studentParameters(&journal, parameters)) != SQLITE_DONE)
                return unreadable(journalFailureReason(rc, journal.systemError(),
                                                       journal.errorText(), journal.busyTimeout()));
        }
    }

    // The exams to come, each its syllabus: one that cannot be read is said and left out.
    ReviewRequest forExams = request;
    std::vector<ExamDate> exams;
    // A failure to read the exams does not stop the review: the loop is skipped and forExams stays
    // as it was copied from `request`.
    if (readRecordedExams(folder, run.err, exams)) {
        for (const ExamDate& exam : exams) {
            QList<TopicFile> syllabus;
            // An exam today or earlier is skipped: with today the 15th, one on the 15th goes and
            // one on the 16th stays. The date is tested first, so the syllabus of a past exam is
            // not looked up.
            if (exam.day <= request.today || !syllabusTopics(exam, folder, run.err, syllabus))
                continue;
            ExamPreparation preparation{exam.day, {}};
            // The questions of all the topics of the syllabus go into one collection, without the
            // topic each came from.
            for (const std::vector<QuestionIdentity>& topic : topicIdentities(syllabus))
                for (const QuestionIdentity q : topic)
                    preparation.questions.insert(q);
            forExams.exams.push_back(preparation);
        }
    }

    ReviewPlan plan;
    const Fsrs fsrs(parameters.parameters);
    // `fsrs` is made after any refit, so the plan uses the newest parameters. An error here is
    // told as a journal that cannot be read.
    if (const QString error = planReview(folder, named, forExams, fsrs, plan); !error.isEmpty())
        return unreadable(error);
    // Questions that are due but no longer in a topic of the folder are told on the error output,
    // and the review goes on with the rest. The Spanish verbs change with the number, hence the
    // four choices by `one`.
    if (plan.missing > 0) {
        const bool one = plan.missing == 1;
        fail(run.err, QStringLiteral("%1 que %2 hoy ya no %3 en ningún temario de la carpeta y "
                                     "se %4 fuera (se %5 por última vez en %6)")
                          .arg(questionCount(plan.missing),
                               one ? QStringLiteral("tocaba") : QStringLiteral("tocaban"),
                               one ? QStringLiteral("está") : QStringLiteral("están"),
                               one ? QStringLiteral("deja") : QStringLiteral("dejan"),
                               one ? QStringLiteral("respondió") : QStringLiteral("respondieron"),
                               plan.missingFrom.join(QStringLiteral(", "))));
    }
    // Nothing to review counts as success, and no topic is written. The message depends on whether
    // topics were named, since new questions come from those alone.
    if (plan.questions.empty()) {
        say(named.isEmpty() ? QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta.\n")
                            : QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta y "
                                             "los temarios nombrados no tienen preguntas sin "
                                             "responder.\n"));
        QString leftAlone;
        // ownHashes is looked up by the file name in lower case, so the name is lowered here; with
        // its own capitals it would not be found.
        const QString removed = removeOwnTopic(
            folder, ReviewTopicFile, plan.ownHashes.value(ReviewTopicFile.toLower()), &leftAlone);
        // Written to the error output and not through say(): in a launcher run that output is
        // recorded and repaso adds its lines to the notice, so say() would make the text appear
        // there twice.
        if (!leftAlone.isEmpty())
            write(run.err, leftAlone + QLatin1Char('\n'));
        if (!removed.isEmpty())
            say(QStringLiteral("Se quita %1, el repaso anterior.\n").arg(removed));
        return open ? startTrasvelo(run.err, {}, ExitOk) : ExitOk;
    }

    WrittenTopic topic = reviewTopic(plan);
    QString written;
    // The topic's description and its bytes must come from the same plan. `written` receives the
    // name that the message and the session below use.
    if (const QString refusal = writeOwnTopic(folder, topic, reviewTopicBytes(plan), &written,
                                              CompanionWriter, check ? &*check : nullptr);
        !refusal.isEmpty()) {
        fail(run.err, refusal);
        return open ? startTrasvelo(run.err, {}, ExitRefused) : ExitRefused;
    }
    // Goes to the output alone. A launcher run with nothing else to tell therefore leaves the
    // notice empty, and repaso shows no notification.
    write(run.out,
          QStringLiteral("%1: %2: %3\n")
              .arg(written, questionCount(qsizetype(plan.questions.size())), contents(plan)));
    // Told only when due questions were left for another day. With 30 due, 2 missing and 20
    // chosen, 30 is more than 22 and the line appears; with 22 due it does not, as the 2 missing
    // have been told above.
    if (plan.dueToday > plan.dueChosen + plan.missing) {
        if (notice) // the review's own line, for what follows it
            notice->append(QStringLiteral("%1: %2").arg(written, contents(plan)));
        say(QStringLiteral("Hoy tocan %1; van las %2 a las que más sirve repasar hoy (--max "
                           "cambia cuántas).\n")
                .arg(plan.dueToday)
                .arg(plan.dueChosen));
    }
    // Trasvelo is given the name of the topic just written, so this has to come after
    // writeOwnTopic has filled `written`.
    return open ? startTrasvelo(run.err, {QStringLiteral("--sesion"), written}, ExitOk) : ExitOk;
}

} // namespace

// Checks what was typed before it looks for the folder, so that a usage error is told without
// reading topics or journal. writeReview then does the work, either straight to the outputs of
// `run` or, for a launcher, with its messages collected for a notification.
int repaso(const CommandRun& run) {
    const QCommandLineOption maxOption(
        QStringLiteral("max"),
        QStringLiteral("Como mucho N preguntas para repasar, de 1 a 32767 (20 si no se da)."),
        QStringLiteral("N"));
    const QCommandLineOption newOption(
        QStringLiteral("nuevas"),
        QStringLiteral("Como mucho M preguntas nuevas de los TEMARIOS (10 si no se da)."),
        QStringLiteral("M"));
    const QCommandLineOption dayOption(QStringLiteral("fecha"),
                                       QStringLiteral("El día para el que se programa (hoy si no "
                                                      "se da)."),
                                       QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption openOption(
        QStringLiteral("abrir"),
        QStringLiteral("Después abre Trasvelo con la sesión de preguntas del repaso (o sin\n"
                       "      sesión si no hay repaso)."));
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndJournal);
    CommandLine cl(
        QStringLiteral("repaso"),
        QStringLiteral("repaso [TEMARIO…] [--max N] [--nuevas M] [--fecha AAAA-MM-DD] "
                       "[--abrir]"),
        QStringLiteral(
            "Escribe el temario «Repaso de hoy» con las preguntas que toca repasar hoy\n"
            "según el historial de estudio y, al final, preguntas nunca respondidas de los\n"
            "TEMARIOS nombrados. Con TEMARIOS, las que toca repasar son también solo las de\n"
            "esos temarios. Primero van aquellas a las que más sirve repasar hoy: las que\n"
            "más se recordarán dentro de una semana por repasarlas hoy y no más tarde.\n"
            "Cada pregunta se programa con FSRS a partir de sus respuestas: un fallo es\n"
            "«otra vez» y un acierto «bien»; mientras una pregunta no se haya acertado en\n"
            "dos días distintos desde su último fallo, vuelve como mucho a los dos días\n"
            "(con tres respuestas, un acierto de cada tres puede ser suerte). Los días\n"
            "acaban a las 4:00: lo estudiado de madrugada cuenta para el día anterior.\n"
            "FSRS usa los parámetros ajustados a sus respuestas («trasvelo-temario\n"
            "ajustar»), o los de por defecto si aún no hay; cuando el historial ha crecido\n"
            "un 10 % desde el último ajuste, repaso los ajusta de nuevo antes (nunca\n"
            "mientras Trasvelo tenga abierta una sesión de preguntas).\n"
            "Hasta el día de un examen anotado («trasvelo-temario examen»), toma también,\n"
            "tras las que tocan y dentro de --max, las preguntas de su temario que no\n"
            "volverían antes del examen y que ese día se recordarían menos de 9 veces de\n"
            "cada 10, las de más riesgo primero.\n"
            "Los textos se copian tal cual de los temarios donde están ahora; una pregunta\n"
            "que ya no está en ningún temario de la carpeta se deja fuera.\n"
            "TEMARIO es un temario de la carpeta, con o sin .pre, o la ruta de un archivo.\n"
            "«Repaso de hoy.pre» solo se reemplaza si es el que escribió trasvelo-temario\n"
            "y nadie lo ha cambiado; si no hay nada que repasar, no se escribe nada (y se\n"
            "quita el repaso anterior si sigue como se escribió)."),
        {maxOption, newOption, dayOption, openOption, carpeta});
    // A code of 0 or more ends the run here and is returned as it is; a negative one means go on.
    // The lower limit of 0 lets the command run without a topic.
    if (const int code = cl.parse(run, 0, INT_MAX); code >= 0)
        return code;
    ReviewRequest request;
    // A review of no due question would say "nothing to review" while some are due, and take
    // the earlier review away: at least one.
    if (!numberGiven(cl.parser, maxOption, 1, MaxQuestionsInFile, run.err, request.maxDue) ||
        !numberGiven(cl.parser, newOption, 0, MaxQuestionsInFile, run.err, request.maxNew))
        return cl.usageError(run.err, QStringLiteral("número no válido"));
    // The moment is taken once, so that the time and the UTC offset belong together.
    // offsetFromUtc() gives seconds and is divided into minutes: two hours east, 7200 becomes 120.
    const QDateTime now = QDateTime::currentDateTime();
    request.today = studyDay(now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60);
    // The current day must be in request.today before this call, as it is what stays when no date
    // is typed. The exams above are compared with the resulting day, typed or not.
    if (const QString wrong = dayGiven(cl.parser, dayOption, request.today); !wrong.isEmpty())
        return cl.usageError(run.err, wrong);
    const bool open = cl.parser.isSet(openOption);
    if (open && cl.parser.isSet(carpeta))
        return cl.usageError(run.err, QStringLiteral("--abrir no va con --carpeta: Trasvelo "
                                                     "trabaja en su propia carpeta"));
    // Due and new questions share one file, so their sum has a limit besides each number's own.
    // With a maximum of 32767, --max 32767 --nuevas 0 just fits and --nuevas 1 is refused.
    if (request.maxDue + request.maxNew > MaxQuestionsInFile)
        return cl.usageError(
            run.err,
            QStringLiteral("--max y --nuevas suman más de %1 preguntas").arg(MaxQuestionsInFile));
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    // A notification needs --abrir and both outputs away from a terminal. With only one of them
    // redirected, the command still speaks through its outputs alone.
    if (!open || !withoutTerminal())
        return writeReview(run, folder, cl.parser.positionalArguments(), request, open, nullptr);
    // From the desktop's launcher: what the user should know goes to a notification too.
    RecordedOutput err(run.err);
    // The same run with its error output changed for `err`, which passes each message on to
    // run.err and keeps a copy.
    const CommandRun seen{run.arguments, run.out, err, run.programFolder};
    QStringList notice;
    const int code =
        writeReview(seen, folder, cl.parser.positionalArguments(), request, open, &notice);
    // What went to the error output comes after what say() collected, whatever the order in which
    // the two were written.
    notice += err.lines();
    if (!notice.isEmpty())
        notifyDesktop(QStringLiteral("Repaso de hoy"), notice.join(QLatin1Char('\n')));
    return code;
}

} // namespace trasvelo::temario
