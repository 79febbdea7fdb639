// trasvelo-temario examen: the exams the student prepares, with their day, syllabus, penalty
// and pass mark, kept in the journal; repaso prepares them and estadisticas --prevision says
// the score to expect.
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/named_topics.h"
#include "companion/recorded_exams.h"
#include "journal/journal_clock.h"
#include "journal/journal_file.h"
#include "study/calendar.h"
#include "study/own_topics.h"
#include "study/study_report.h"

#include <QDateTime>
#include <QFileInfo>

#include <sqlite3.h>

namespace trasvelo::temario {

using namespace trasvelo::study;
namespace {

// The longest name of an exam.
constexpr int MaxNameLength = 80;
// How long a write waits for a journal that the program holds for an answer.
constexpr int JournalBusyTimeoutMs = 5000;

// "dentro de 3 días", "mañana", "hoy", "pasado".
QString whenText(qint64 day, qint64 today) {
    // The cases run from past to future and return as they match, so the subtraction at the end
    // only sees days still to come.
    if (day < today)
        return QStringLiteral("ya pasó");
    if (day == today)
        return QStringLiteral("hoy");
    if (day == today + 1)
        return QStringLiteral("mañana");
    // Only a gap of two days or more gets here: with today 100 and day 103, daysText is given 3.
    // The cast to int narrows the gap, not the day number itself.
    return QStringLiteral("dentro de %1").arg(daysText(int(day - today)));
}

// The text ends in its own newline, so the listing can write one exam after another with no
// separator.
QString examLine(const ExamDate& e, qint64 today) {
    QString line = QStringLiteral("%1: %2 (%3); temario: %4; penalización %5 por fallo")
                       .arg(e.name, dayText(e.day), whenText(e.day, today),
                            e.topics.join(QStringLiteral(", ")), penaltyText(penaltyOf(e)));
    // A negative value stands for an exam without a pass mark. A mark of 0 passes this test and is
    // printed.
    if (e.passHundredths >= 0)
        line += QStringLiteral("; aprobado con %1").arg(scoreText(e.passHundredths));
    return line + QLatin1Char('\n');
}

// How a topic of the syllabus is kept: a topic of the folder by its file name (so the folder
// may move), any other file by its whole path.
QString keptName(const TopicFile& topic, const QString& folder) {
    // Both sides are made absolute first, so a topic given by a relative path is still recognised
    // as one of the folder. Symbolic links are not followed. The folder is joined to the name with
    // nothing between them, so it has to end in a separator already.
    if (QFileInfo(topic.path()).absoluteFilePath() ==
        QFileInfo(folder + topic.fileName()).absoluteFilePath())
        return topic.fileName();
    // A namesake elsewhere lands here: with the folder /a/, the file /b/Historia.pre is compared
    // with /a/Historia.pre, differs, and keeps its whole path. Keeping just the name would point
    // the exam at the wrong topic.
    return QFileInfo(topic.path()).absoluteFilePath();
}

// Writes into the journal of `folder`, once its check finds it whole (openJournalToWrite):
// `change` does it on the open journal.
int changeJournal(const QString& folder, QIODevice& err,
                  const std::function<int(SqliteDatabase&)>& change) {
    SqliteDatabase db;
    // A non-empty text is the reason the journal could not be opened for writing. It is reported
    // as it comes and `change` is not run.
    if (const QString refusal = study::openJournalToWrite(folder, nullptr, db);
        !refusal.isEmpty()) {
        fail(err, refusal);
        return ExitRefused;
    }
    // `change` has to return an SQLite result code, where anything but SQLITE_OK counts as
    // failure. The error details are read from `db` here, while it is still in scope.
    if (const int rc = change(db); rc != SQLITE_OK) {
        fail(err, QStringLiteral("no se puede anotar en el historial %1: %2")
                      .arg(folder + JournalFileName,
                           journalFailureReason(rc, db.systemError(), db.errorText(),
                                                JournalBusyTimeoutMs)));
        return ExitRefused;
    }
    return ExitOk;
}

} // namespace

// The arguments choose among three jobs: a day with its topics records an exam, --quitar removes
// one, and neither lists them. Mistakes in the day, name, penalty or mark are reported before the
// folder is looked up, so a usage error leaves the journal untouched.
int examen(const CommandRun& run) {
    const QCommandLineOption nameOption(
        QStringLiteral("nombre"),
        QStringLiteral("El nombre del examen (su fecha si no se da); otro examen anotado con\n"
                       "      el mismo nombre se cambia por este."),
        QStringLiteral("NOMBRE"));
    const QCommandLineOption penaltyOption(
        QStringLiteral("penalizacion"),
        QStringLiteral("Lo que resta cada fallo, en preguntas: 1/2 si no se da, 1/3, 0, 0,25…"),
        QStringLiteral("P"));
    const QCommandLineOption passOption(
        QStringLiteral("aprobado"),
        QStringLiteral("La nota que aprueba, sobre 10 (5, 6,5…); sin ella no se compara."),
        QStringLiteral("NOTA"));
    const QCommandLineOption removeOption(
        QStringLiteral("quitar"),
        QStringLiteral("Quita el examen de ese nombre (o de esa fecha, AAAA-MM-DD)."),
        QStringLiteral("NOMBRE"));
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndJournal);
    CommandLine cl(
        QStringLiteral("examen"),
        QStringLiteral("examen [AAAA-MM-DD TEMARIO… [--nombre NOMBRE] [--penalizacion P]\n"
                       "       [--aprobado NOTA] | --quitar NOMBRE]"),
        QStringLiteral(
            "Anota un examen que prepara: su día, su temario (los TEMARIOS), lo que resta\n"
            "cada fallo y la nota que aprueba; se guarda en el historial, y puede haber\n"
            "varios, cada uno con su nombre (o su fecha). Sin nada más, los lista.\n"
            "Hasta el día del examen, «trasvelo-temario repaso» toma también las preguntas\n"
            "de su temario que no volverían antes del examen y que, dejadas hasta su día,\n"
            "se recordarían el día del examen menos de 9 veces de cada 10: las de más\n"
            "riesgo primero. «trasvelo-temario estadisticas --prevision --examen NOMBRE»\n"
            "da la nota que cabe esperar en un simulacro de su temario.\n"
            "TEMARIO es un temario de la carpeta, con o sin .pre, o la ruta de un archivo."),
        {nameOption, penaltyOption, passOption, removeOption, carpeta});
    // A result of 0 or more is an exit code to return at once; a negative one means carry on. The
    // number of arguments is left open because none is valid and one is not, which is checked
    // further down.
    if (const int code = cl.parse(run, 0, INT_MAX); code >= 0)
        return code;
    const QStringList arguments = cl.parser.positionalArguments();
    const bool removing = cl.parser.isSet(removeOption);
    const bool recording = !arguments.isEmpty();
    // --carpeta is not among the options refused here, so it can go with --quitar.
    if (removing && (recording || cl.parser.isSet(nameOption) || cl.parser.isSet(penaltyOption) ||
                     cl.parser.isSet(passOption)))
        return cl.usageError(run.err, QStringLiteral("--quitar va sola"));
    // Without this check, an option such as --nombre given alone would fall through to the listing
    // and be silently dropped.
    if (!recording && !removing &&
        (cl.parser.isSet(nameOption) || cl.parser.isSet(penaltyOption) ||
         cl.parser.isSet(passOption)))
        return cl.usageError(run.err, QStringLiteral("falta el día del examen y su TEMARIO"));
    ExamDate exam;
    if (recording) {
        // The first argument is the day and the rest are topics, so a topic put first is reported
        // as a bad day.
        const std::optional<qint64> day = dayFrom(arguments.first());
        if (!day)
            return cl.usageError(run.err,
                                 QStringLiteral("el examen pide un día como 2027-06-20, no «%1»")
                                     .arg(arguments.first()));
        // From here on `arguments.mid(1)` holds at least one topic name.
        if (arguments.size() < 2)
            return cl.usageError(run.err, QStringLiteral("falta el TEMARIO del examen"));
        exam.day = *day;
        // simplified() trims the ends and turns inner runs of blanks into one space, so "  Junta
        // 2027 " becomes "Junta 2027" and a name of blanks becomes empty, which the next check
        // refuses. Without --nombre the day is the name, just as it was typed.
        exam.name = cl.parser.isSet(nameOption) ? cl.parser.value(nameOption).simplified()
                                                : arguments.first();
        // size() counts UTF-16 units, so a character such as an emoji takes two or more of the 80.
        if (exam.name.isEmpty() || exam.name.size() > MaxNameLength)
            return cl.usageError(
                run.err,
                QStringLiteral("el nombre del examen va de 1 a %1 caracteres").arg(MaxNameLength));
        // Without --penalizacion the default Penalty is recorded. It is kept as numerator and
        // denominator because a value such as 1/3 has no exact decimal form.
        Penalty penalty;
        if (cl.parser.isSet(penaltyOption) &&
            !parsePenalty(cl.parser.value(penaltyOption), &penalty))
            return cl.usageError(run.err, QStringLiteral("--penalizacion pide una fracción de 0 "
                                                         "a 1, como 1/2, 1/3, 0 o 0,25, no «%1»")
                                              .arg(cl.parser.value(penaltyOption)));
        exam.penaltyNumerator = penalty.numerator;
        exam.penaltyDenominator = penalty.denominator;
        // The mark is written straight into `exam`, which keeps its default when the option is
        // missing. A failed parse returns, so a half-filled exam goes no further.
        if (cl.parser.isSet(passOption) &&
            !parseMark(cl.parser.value(passOption), &exam.passHundredths))
            return cl.usageError(run.err, QStringLiteral("--aprobado pide una nota de 0 a 10, "
                                                         "como 5 o 6,5, no «%1»")
                                              .arg(cl.parser.value(passOption)));
    }
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    const QDateTime now = QDateTime::currentDateTime();
    // offsetFromUtc() gives seconds and studyDay takes minutes: 7200 becomes 120. Instant and
    // offset come from the same `now`, so they agree even next to a clock change.
    const qint64 today = studyDay(now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60);

    if (!recording && !removing) {
        std::vector<ExamDate> exams;
        if (!readRecordedExams(folder, run.err, exams))
            return ExitRefused;
        // Having no exams is a normal answer, with a hint and a successful exit.
        if (exams.empty()) {
            write(run.out, QStringLiteral("No hay ningún examen anotado («trasvelo-temario examen "
                                          "AAAA-MM-DD TEMARIO…» anota uno).\n"));
            return ExitOk;
        }
        for (const ExamDate& e : exams)
            write(run.out, examLine(e, today));
        return ExitOk;
    }
    if (removing) {
        std::vector<ExamDate> exams;
        if (!readRecordedExams(folder, run.err, exams))
            return ExitRefused;
        QString why;
        // `found` is used again for the final message, so `exams` has to stay alive and unchanged
        // until then. When nothing is found, `why` holds the reason to report.
        const ExamDate* found = findExam(exams, cl.parser.value(removeOption), why);
        if (!found) {
            fail(run.err, why);
            return ExitRefused;
        }
        const qint64 id = found->id;
        // The lambda takes just the id by value. Success is announced only after the journal has
        // accepted the removal.
        if (const int code = changeJournal(
                folder, run.err, [id](SqliteDatabase& db) { return removeExamDate(db, id); });
            code != ExitOk)
            return code;
        write(run.out, QStringLiteral("Quitado el examen %1.\n").arg(examTitle(*found)));
        return ExitOk;
    }

    QList<TopicFile> topics;
    if (!readNamedTopics(arguments.mid(1), folder, run.err, topics))
        return ExitRefused;
    // A set, so a question present in several topics counts once: topics of 60 and 50 questions
    // that share 10 give 100.
    QSet<QuestionIdentity> questions;
    for (const TopicFile& t : topics) {
        const QString kept = keptName(t, folder);
        // A topic named twice, or reached by two spellings of its path, is kept once.
        if (!exam.topics.contains(kept))
            exam.topics.append(kept);
        for (int i = 0; i < t.count(); ++i)
            questions.insert(questionIdentity(t.record(i)));
    }
    // Topics can be read correctly and still hold no questions. This is checked before the journal
    // is opened, so nothing is recorded.
    if (questions.isEmpty()) {
        fail(run.err, QStringLiteral("el temario del examen no tiene preguntas; no se ha anotado "
                                     "nada"));
        return ExitRefused;
    }
    SystemJournalClock clock;
    // The offset is asked for the very instant being recorded, so the pair stays consistent across
    // a change of summer time.
    exam.recordedMs = clock.utcMs();
    exam.utcOffsetMinutes = clock.utcOffsetMinutes(exam.recordedMs);
    bool replaced = false;
    // The lambda runs inside this call, so capturing by reference is enough, and `replaced` has
    // its final value before the message below chooses between the two verbs.
    if (const int code =
            changeJournal(folder, run.err,
                          [&](SqliteDatabase& db) { return recordExamDate(db, exam, replaced); });
        code != ExitOk)
        return code;
    write(run.out,
          QStringLiteral("%1 el examen %2 (%3): %4 de %5.\n")
              .arg(replaced ? QStringLiteral("Cambiado") : QStringLiteral("Anotado"),
                   examTitle(exam), whenText(exam.day, today), questionCount(questions.size()),
                   exam.topics.join(QStringLiteral(", "))));
    return ExitOk;
}

} // namespace trasvelo::temario
