// trasvelo-temario estadisticas: the study report from the journal, on the terminal, as a
// page (--html) or in the desktop's browser (--abrir).
#include "companion/command_line.h"
#include "companion/commands.h"
#include "companion/named_topics.h"
#include "companion/recorded_exams.h"
#include "explanations/explanation_store.h"
#include "journal/journal_reader.h"
#include "platform/posix_file_system.h"
#include "platform/safe_write.h"
#include "study/calendar.h"
#include "study/score_forecast.h"
#include "study/student_parameters.h"
#include "study/study_report.h"
#include "study/syllabus_forecast.h"
#include "topics/topic_list.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <thread>

namespace trasvelo::temario {

using namespace trasvelo::study;

namespace {

// Three forms of the command: the report, the mock exam scores and the forecast. estadisticasAt
// refuses the options of one form that do not go with another.
const QString Usage = QStringLiteral(
    "estadisticas [TEMARIO…] [--desde FECHA] [--html ARCHIVO | --abrir]\n"
    "       [--carpeta DIR]\n"
    "       trasvelo-temario estadisticas --simulacro [--desde FECHA] "
    "[--carpeta DIR]\n"
    "       trasvelo-temario estadisticas --prevision [TEMARIO… | --examen NOMBRE]\n"
    "       [--fecha AAAA-MM-DD] [--preguntas N] [--penalizacion P] [--carpeta DIR]");

// The default of 100 questions is written out in this text, while the help of --preguntas takes it
// from ForecastQuestions: a change to that constant has to be made here by hand.
const QString Description = QStringLiteral(
    "Informa del estudio guardado en el historial (historial.sqlite, en la carpeta del\n"
    "programa): de cada temario, sus preguntas, las respondidas alguna vez, el porcentaje\n"
    "de aciertos en total y en los últimos 7 y 30 días, la mediana del tiempo de\n"
    "respuesta y el último día de estudio; los días de estudio, la racha de días\n"
    "seguidos y las 20 preguntas más falladas.\n"
    "Sin TEMARIO, informa de todos los de la carpeta; con ellos (con «.pre» o sin él, o\n"
    "la ruta de un archivo), solo de las respuestas a sus preguntas. Una pregunta se\n"
    "reconoce por su texto y su respuesta correcta: conserva su historia aunque el\n"
    "temario cambie de nombre o la pregunta se copie a otro, y también tras modificarla\n"
    "en el programa.\n"
    "--html escribe una página que se basta a sí misma (sin programas ni conexiones),\n"
    "con gráficos (las respuestas de cada día del último año, los aciertos de cada\n"
    "semana y las preguntas nuevas, falladas y acertadas de cada temario) y, bajo cada\n"
    "uno, una tabla con los mismos números; si hay simulacros, también la nota de cada\n"
    "sesión sobre ellos. Solo reemplaza un informe anterior.\n"
    "--simulacro da la nota de cada sesión de preguntas sobre los simulacros\n"
    "(«trasvelo-temario simulacro»): aciertos menos la penalización del simulacro por\n"
    "cada fallo, sobre 10 con dos decimales y sin bajar de 0; las preguntas no\n"
    "alcanzadas (Esc) quedan en blanco y no restan.\n"
    "--prevision da la nota que cabe esperar en un simulacro de N preguntas (100 si no\n"
    "se da) sacadas del temario el día --fecha (hoy si no se da), con la regla de las\n"
    "oposiciones (aciertos menos la penalización por fallo, sobre 10, sin bajar de 0),\n"
    "y entre qué notas cae nueve veces de cada diez: de cada pregunta, la probabilidad\n"
    "de acertarla ese día según el historial (recordarla, o acertar al azar una de cada\n"
    "tres); una pregunta nunca respondida, con su porcentaje de aciertos a la primera.\n"
    "El temario es el de los TEMARIOS, el del examen --examen (con su penalización y\n"
    "su nota para aprobar) o, sin ninguno de los dos, el del próximo examen anotado\n"
    "(«trasvelo-temario examen»), o todos los temarios de la carpeta si no hay ninguno.\n"
    "Sale con 1 si el historial no se puede leer.");

// The topics of the report: those named, found as every command finds a TEMARIO
// (named_topics), else every topic of the folder. False after saying which cannot be read.
bool reportTopics(const QStringList& named, const QString& folder, QIODevice& err,
                  QList<TopicFile>& out) {
    if (!named.isEmpty()) {
        // Read into a list of its own, so that repeated topics can be left out before anything
        // reaches the caller's list.
        QList<TopicFile> found;
        if (!readNamedTopics(named, folder, err, found))
            return false;
        // A topic named twice (with ".pre" and without it) is reported once.
        QStringList paths;
        for (const TopicFile& t : found) {
            // Repeats are recognised by an equal path, and the order in which the topics were
            // first named is kept.
            if (!paths.contains(t.path())) {
                paths.append(t.path());
                out.append(t);
            }
        }
        return true;
    }
    PosixFileSystem files;
    for (const QString& name : topicFileNames(files, folder)) {
        TopicFile t;
        // The first file that cannot be read stops the whole listing. The topics read before it
        // stay in out, so the caller must not use the list after a false.
        if (const QString error = TopicFile::read(folder + name, t); !error.isEmpty()) {
            fail(err, QStringLiteral("no se puede leer %1: %2").arg(folder + name, error));
            return false;
        }
        out.append(t);
    }
    return true;
}

// The companion's own topics ("Repaso de hoy.pre", "Simulacro.pre") hold copies of the
// questions of other topics: while a file holds what the companion wrote under its name, it
// is no topic of the report, and an answer given in it counts for the topics that hold its
// question, the one it was copied from among them. SQLITE_DONE or a failure's code.
int dropOwnTopics(JournalReader& reader, QList<TopicFile>& topics) {
    std::vector<WrittenTopic> written;
    int rc = reader.writtenTopics(WrittenTopicKind::Review, written);
    // Asked only when the first query succeeded, so rc keeps the code of the first failure.
    if (rc == SQLITE_DONE)
        rc = reader.writtenTopics(WrittenTopicKind::MockExam, written);
    // After a failure the topics are left as they were. With nothing written there is nothing to
    // compare, and the SQLITE_DONE goes back as it is.
    if (rc != SQLITE_DONE || written.empty())
        return rc;
    // Each name holds a set of hashes, because the same name may have been written with different
    // contents.
    QHash<QString, QSet<QString>> hashes; // by the name written, in lower case
    for (const WrittenTopic& w : written)
        hashes[w.fileName.toLower()].insert(w.sha256);
    // Name and contents must both match. A file that the student has changed, or another one saved
    // under the same name, has a different hash and stays in the report.
    topics.removeIf([&hashes](const TopicFile& t) {
        const auto it = hashes.constFind(t.fileName().toLower());
        return it != hashes.constEnd() && it->contains(writtenTopicHash(t.bytes()));
    });
    return SQLITE_DONE;
}

// Why the journal cannot be read, for the standard error.
QString unreadable(const QString& path, const JournalOpening& o, int busyTimeoutMs) {
    // A damaged journal gets a message of its own, since the program will set it aside; the other
    // states share the general one with its reason. estadisticasAt also uses this for failures
    // that come after the opening.
    if (o.state == JournalOpening::Damaged)
        return QStringLiteral("el historial %1 está dañado (%2): el programa lo apartará en su "
                              "próxima sesión y empezará otro")
            .arg(path, o.detail);
    return QStringLiteral("no se puede leer el historial %1: %2")
        .arg(path, journalFailureReason(o, busyTimeoutMs));
}

// Writes the page to `target`: a new file, or in place of an earlier report; never over
// anything else.
int writePage(const QString& target, const QByteArray& page, const CommandRun& run) {
    QString error;
    // QFileInfo::exists follows links and is false for one that points nowhere. The second test
    // sends such a link down this branch too, instead of taking its name for a free one.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        QByteArray old;
        FileVersion version;
        error = readWholeFile(target, old, &version);
        // The mark is looked for in the first 4096 bytes only, so reportHtml must write its
        // generator tag near the start of the page, or a later run would refuse to replace its own
        // report.
        if (error.isEmpty() && !old.left(4096).contains("<meta name=\"generator\" content=\"" +
                                                        ReportGenerator + "\"/>")) {
            fail(run.err, QStringLiteral("ya existe %1 y no es un informe de estadísticas: no se "
                                         "reemplaza")
                              .arg(target));
            return ExitRefused;
        }
        // The version noted while reading goes along with the page, which ties the replacement to
        // the very file whose mark was checked.
        if (error.isEmpty())
            error = replaceFile(target, page, version);
    } else {
        error = writeNewFile(target, page);
    }
    // One message serves the three ways to fail: reading the old file, replacing it and creating a
    // new one.
    if (!error.isEmpty()) {
        fail(run.err, QStringLiteral("no se ha escrito %1: %2").arg(target, error));
        return ExitRefused;
    }
    write(run.out, QStringLiteral("%1: informe escrito\n").arg(target));
    return ExitOk;
}

// Writes the page to a file of its own in the temporary folder, readable by the user alone,
// and hands it to the desktop's browser without waiting for it. The file stays: the browser
// reads it after this program has ended.
int openPage(const QByteArray& page, const CommandRun& run) {
    // Qt replaces the XXXXXX with characters that make the name unique, so two reports opened in a
    // row do not share a file.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/trasvelo-estadisticas-XXXXXX.html"));
    file.setAutoRemove(false);
    // The conditions run in order and stop at the first failure. The flush matters: without it a
    // full disk could go unnoticed until after the browser had been started.
    if (!file.open() || file.write(page) != page.size() || !file.flush()) {
        fail(run.err, QStringLiteral("no se ha podido escribir el informe en %1: %2")
                          .arg(QDir::tempPath(), file.errorString()));
        // With automatic removal off, a half-written page has to be deleted here. The name is
        // empty when the file was never created.
        if (!file.fileName().isEmpty())
            file.remove();
        return ExitRefused;
    }
    const QString path = file.fileName();
    file.close();
    // Tells only whether xdg-open could be started, not whether a browser showed the page. On
    // failure the page is kept and the message gives its path, so it can be opened by hand.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {path})) {
        fail(run.err, QStringLiteral("no se ha podido abrir el navegador con xdg-open; el informe "
                                     "está en %1")
                          .arg(path));
        return ExitRefused;
    }
    write(run.out, QStringLiteral("%1: informe abierto en el navegador\n").arg(path));
    return ExitOk;
}

// The default size of the mock exam of --prevision: a public exam's usual hundred.
constexpr int ForecastQuestions = 100;

// What --prevision is asked for.
struct ForecastAsked {
    QStringList topics;
    QString examName; // --examen
    qint64 day = 0;
    int questions = ForecastQuestions;
    // Empty when --penalizacion is not given, which is different from a penalty of 0: only an
    // empty one lets the exam's own penalty count.
    std::optional<Penalty> penalty;
};

// estadisticas --prevision: the score to expect in a mock exam of the syllabus on a day.
int forecast(const CommandRun& run, const QString& folder, const ForecastAsked& asked) {
    std::vector<ExamDate> exams;
    if (!readRecordedExams(folder, run.err, exams))
        return ExitRefused;
    // Stays null when topics are named, or when no exam follows the day asked about. It is a
    // pointer to an exam of the list above, which must stay alive and unchanged while it is used.
    const ExamDate* exam = nullptr;
    if (!asked.examName.isEmpty()) {
        QString why;
        if (!(exam = findExam(exams, asked.examName, why))) {
            fail(run.err, why);
            return ExitRefused;
        }
    } else if (asked.topics.isEmpty()) {
        // Counted from the day asked about and not from today: a later --fecha can pass over an
        // exam and take the one after it.
        exam = nextExam(exams, asked.day);
    }
    QList<TopicFile> syllabus;
    // The syllabus comes from the exam when there is one; otherwise reportTopics gives the topics
    // named or, with none named, the whole folder.
    if (exam) {
        if (!syllabusTopics(*exam, folder, run.err, syllabus))
            return ExitRefused;
    } else if (!reportTopics(asked.topics, folder, run.err, syllabus)) {
        return ExitRefused;
    }
    // Every topic of the folder but the companion's own copies.
    if (asked.topics.isEmpty() && !exam) {
        // The reader exists only inside this if and is gone before forecastSyllabus is called.
        // When the journal is not ready the topics stay unfiltered, and it is left to
        // forecastSyllabus to report what it cannot read.
        if (JournalReader reader;
            reader.open(folder + JournalFileName).state == JournalOpening::Ready)
            dropOwnTopics(reader, syllabus);
    }
    // The penalty given on the command line comes first, then the exam's, then the default one.
    const Penalty penalty = asked.penalty ? *asked.penalty : exam ? penaltyOf(*exam) : Penalty();
    // A negative value means that there is no pass mark, and the last lines of the text are then
    // left out.
    const int pass = exam ? exam->passHundredths : -1;
    ScoreForecast f;
    SyllabusChances chances;
    if (const QString error = forecastSyllabus(folder, syllabus, asked.day, asked.questions,
                                               penalty, pass, f, chances);
        !error.isEmpty()) {
        fail(run.err, QStringLiteral("no se puede leer el historial %1: %2")
                          .arg(folder + JournalFileName, error));
        return ExitRefused;
    }
    // Each question of the syllabus is either answered or never answered, so the two counts add up
    // to its size. With 0 there is nothing to draw a mock exam from.
    const int size = chances.answered + chances.neverAnswered;
    if (size == 0) {
        fail(run.err, QStringLiteral("el temario no tiene preguntas: no hay nota que prever"));
        return ExitRefused;
    }

    QStringList names;
    for (const TopicFile& t : syllabus)
        names.append(t.fileName());
    QString out = QStringLiteral("Nota que cabe esperar en un simulacro de %1 el %2\n")
                      .arg(questionCount(f.questions), dayText(asked.day));
    if (exam)
        out += QStringLiteral("Examen %1\n").arg(examTitle(*exam));
    out += QStringLiteral("Temario: %1 (%2: %3 alguna vez, %4 nunca)\n")
               .arg(names.join(QStringLiteral(", ")), questionCount(size))
               .arg(chances.answered == 1 ? QStringLiteral("1 respondida")
                                          : QStringLiteral("%1 respondidas").arg(chances.answered))
               .arg(chances.neverAnswered);
    // The rate is a fraction: 0.4 is printed as 40 %.
    if (chances.neverAnswered > 0)
        out += QStringLiteral("Las nunca respondidas cuentan con sus aciertos a la primera: %1 %\n")
                   .arg(qRound(100 * chances.firstRate));
    out += QStringLiteral("Penalización: %1 por fallo\n").arg(penaltyText(penalty));
    // The expected score comes in points and the limits in hundredths, so it is converted before
    // use: 6.237 becomes 624.
    const int expected = int(std::lround(f.expected * 100));
    out += QStringLiteral("Nota esperada: %1 sobre 10\n").arg(scoreText(expected));
    out += QStringLiteral("Nueve veces de cada diez, entre %1 y %2\n")
               .arg(scoreText(f.lowHundredths), scoreText(f.highHundredths));
    // The difference is printed without its sign and the words give the direction: 624 against a
    // pass mark of 500 is 124 hundredths above. An expected score equal to the pass mark counts as
    // above, by 0.
    if (pass >= 0)
        out +=
            QStringLiteral("Para aprobar, %1: la nota esperada queda %2 %3; se aprobaría %4 "
                           "veces de cada 100\n")
                .arg(scoreText(pass), scoreText(std::abs(expected - pass)),
                     expected >= pass ? QStringLiteral("por encima") : QStringLiteral("por debajo"))
                .arg(qRound(100 * f.passChance));
    write(run.out, out);
    return ExitOk;
}

} // namespace

// Takes the present moment and its offset as arguments, so one instant governs the whole run. The
// options are checked before the folder is looked up, so a wrong combination is refused without
// reading any topic or the journal. The forecast then goes its own way, and the rest builds the
// report or the scores of the mock exams.
int estadisticasAt(const CommandRun& run, qint64 nowUtcMs, int nowOffsetMinutes) {
    const QCommandLineOption sinceOption(
        QStringLiteral("desde"),
        QStringLiteral("Solo las respuestas desde ese día (AAAA-MM-DD, p. ej. 2026-12-01)."),
        QStringLiteral("FECHA"));
    const QCommandLineOption htmlOption(QStringLiteral("html"),
                                        QStringLiteral("Escribe el informe como página HTML."),
                                        QStringLiteral("ARCHIVO"));
    const QCommandLineOption openOption(
        QStringLiteral("abrir"),
        QStringLiteral("Escribe la página en un archivo temporal y la abre en el navegador."));
    const QCommandLineOption examOption(
        QStringLiteral("simulacro"),
        QStringLiteral("Solo las notas de los simulacros, en la terminal."));
    const QCommandLineOption forecastOption(
        QStringLiteral("prevision"),
        QStringLiteral("La nota que cabe esperar en un simulacro, en la terminal."));
    const QCommandLineOption forecastExamOption(
        QStringLiteral("examen"),
        QStringLiteral("Con --prevision: el temario, la penalización y el aprobado de ese\n"
                       "      examen anotado (por su nombre o su fecha)."),
        QStringLiteral("NOMBRE"));
    const QCommandLineOption dayOption(
        QStringLiteral("fecha"),
        QStringLiteral("Con --prevision: el día del simulacro (hoy si no se da)."),
        QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption countOption(
        QStringLiteral("preguntas"),
        QStringLiteral("Con --prevision: las preguntas del simulacro (%1 si no se da).")
            .arg(ForecastQuestions),
        QStringLiteral("N"));
    const QCommandLineOption penaltyOption(
        QStringLiteral("penalizacion"),
        QStringLiteral("Con --prevision: lo que resta cada fallo (la del examen, o 1/2)."),
        QStringLiteral("P"));
    const QCommandLineOption carpeta = folderOption(FolderHolds::TopicsAndJournal);
    CommandLine cl(QStringLiteral("estadisticas"), Usage, Description,
                   {sinceOption, htmlOption, openOption, examOption, forecastOption,
                    forecastExamOption, dayOption, countOption, penaltyOption, carpeta});
    if (const int code = cl.parse(run, 0, INT_MAX); code >= 0)
        return code;
    // Options that would have no effect are refused instead of ignored. The message names the
    // first one found in the order of the list, not in the order typed.
    if (!cl.parser.isSet(forecastOption)) {
        for (const QCommandLineOption* o :
             {&forecastExamOption, &dayOption, &countOption, &penaltyOption})
            if (cl.parser.isSet(*o))
                return cl.usageError(
                    run.err,
                    QStringLiteral("--%1 va con --prevision").arg(o->names().constFirst()));
    } else {
        for (const QCommandLineOption* o : {&sinceOption, &htmlOption, &openOption, &examOption})
            if (cl.parser.isSet(*o))
                return cl.usageError(
                    run.err,
                    QStringLiteral("--prevision no va con --%1").arg(o->names().constFirst()));
        ForecastAsked asked;
        asked.topics = cl.parser.positionalArguments();
        asked.examName = cl.parser.value(forecastExamOption);
        if (cl.parser.isSet(forecastExamOption) && !asked.topics.isEmpty())
            return cl.usageError(run.err, QStringLiteral("--examen ya trae su temario: sin "
                                                         "TEMARIO"));
        // Today's study day is set first as the default, and dayGiven replaces it when --fecha is
        // there.
        asked.day = studyDay(nowUtcMs, nowOffsetMinutes);
        if (const QString wrong = dayGiven(cl.parser, dayOption, asked.day); !wrong.isEmpty())
            return cl.usageError(run.err, wrong);
        // The upper limit is what one topic file can hold, as a mock exam is itself such a file.
        if (!numberGiven(cl.parser, countOption, 1, MaxQuestionsInFile, run.err, asked.questions))
            return cl.usageError(run.err, QStringLiteral("número no válido"));
        if (cl.parser.isSet(penaltyOption)) {
            // Parsed into a local value, so that asked.penalty is set only by a valid fraction.
            Penalty p;
            if (!parsePenalty(cl.parser.value(penaltyOption), &p))
                return cl.usageError(run.err,
                                     QStringLiteral("--penalizacion pide una fracción de 0 a 1, "
                                                    "como 1/2, 1/3, 0 o 0,25, no «%1»")
                                         .arg(cl.parser.value(penaltyOption)));
            asked.penalty = p;
        }
        const QString folder = topicFolder(cl.parser, carpeta, run);
        if (folder.isEmpty())
            return ExitRefused;
        return forecast(run, folder, asked);
    }
    if (cl.parser.isSet(htmlOption) && cl.parser.isSet(openOption))
        return cl.usageError(run.err, QStringLiteral("--html y --abrir no van juntas"));
    const bool examsOnly = cl.parser.isSet(examOption);
    if (examsOnly && (cl.parser.isSet(htmlOption) || cl.parser.isSet(openOption)))
        return cl.usageError(run.err, QStringLiteral("--simulacro es para la terminal: la "
                                                     "página ya trae las notas de los "
                                                     "simulacros"));
    // An exam's score belongs to the whole session, so a selection of topics has no meaning here.
    if (examsOnly && !cl.parser.positionalArguments().isEmpty())
        return cl.usageError(run.err, QStringLiteral("--simulacro no lleva TEMARIO"));
    FiguresRequest request;
    request.nowUtcMs = nowUtcMs;
    request.nowOffsetMinutes = nowOffsetMinutes;
    if (cl.parser.isSet(sinceOption)) {
        request.sinceDay = dayFrom(cl.parser.value(sinceOption));
        if (!request.sinceDay)
            return cl.usageError(run.err, QStringLiteral("fecha no válida: «%1» (escríbala "
                                                         "AAAA-MM-DD, p. ej. 2026-12-01)")
                                              .arg(cl.parser.value(sinceOption)));
    }
    const QString folder = topicFolder(cl.parser, carpeta, run);
    if (folder.isEmpty())
        return ExitRefused;
    const QStringList named = cl.parser.positionalArguments();
    // Remembered because named topics are not filtered below: a copy made by the companion is left
    // out of the folder's report, but is reported when asked for by name.
    request.topicsNamed = !named.isEmpty();
    if (!reportTopics(named, folder, run.err, request.topics))
        return ExitRefused;
    // The teacher's explanations of the most failed questions; a file of them that cannot be
    // read is said, and the report goes on without them.
    const explanations::StoreReading explained = explanations::readExplanations(folder);
    if (!explained.problem.isEmpty())
        fail(run.err, QStringLiteral("aviso: no se leen las explicaciones de %1: %2")
                          .arg(explanations::storePath(folder), explained.problem));
    // A pointer into explained, which therefore has to live until the figures have been worked
    // out.
    request.explanations = &explained.explanations;

    const QString path = folder + JournalFileName;
    JournalReader reader;
    const JournalOpening opening = reader.open(path);
    // A missing journal goes through: the report is then made from the topics alone, with a notice
    // further down.
    if (opening.state != JournalOpening::Ready && opening.state != JournalOpening::Missing) {
        fail(run.err, unreadable(path, opening, reader.busyTimeout()));
        return ExitRefused;
    }
    StudyFigures figures;
    // SQLITE_DONE is the success value of the steps that follow. Each runs only while rc still
    // holds it, so the first failure skips the rest and reaches the single check after them.
    int rc = SQLITE_DONE;
    if (!request.topicsNamed && opening.state == JournalOpening::Ready)
        rc = dropOwnTopics(reader, request.topics);
    // The exam the report follows the expected score of: the next one recorded, or the last.
    std::vector<ExamDate> recorded;
    if (rc == SQLITE_DONE && !examsOnly && opening.state == JournalOpening::Ready)
        rc = reader.examDates(recorded);
    if (rc == SQLITE_DONE && !recorded.empty()) {
        const ExamDate* exam = nextExam(recorded, studyDay(nowUtcMs, nowOffsetMinutes));
        // With no exam ahead, the last entry of the list is used, so the report can still follow
        // an exam that has passed.
        if (!exam)
            exam = &recorded.back();
        QList<TopicFile> syllabus;
        // When a topic of that syllabus cannot be read the report is not refused: request.forecast
        // stays unset and rc is not touched.
        if (syllabusTopics(*exam, folder, run.err, syllabus)) {
            ForecastRequest forecast;
            forecast.title = examTitle(*exam);
            forecast.syllabus = topicIdentities(syllabus);
            forecast.questions = ForecastQuestions;
            forecast.penalty = penaltyOf(*exam);
            forecast.passHundredths = exam->passHundredths;
            request.forecast = forecast;
        }
    }
    // A null reader tells studyFigures that there is no journal yet. The scores of the mock exams
    // alone do not need these figures, so the work is skipped for them.
    if (rc == SQLITE_DONE && !examsOnly)
        rc = studyFigures(opening.state == JournalOpening::Ready ? &reader : nullptr, request,
                          figures);
    // Runs for the full report as well as for --simulacro, because both show these scores.
    if (rc == SQLITE_DONE && opening.state == JournalOpening::Ready)
        rc = examScores(reader, request.sinceDay, figures.exams);
    if (rc != SQLITE_DONE) {
        // A failure in the middle of the reading is put in the form of a failed opening, so that
        // unreadable words both alike and damage gets its own message.
        JournalOpening failed;
        failed.state = isDamage(rc) ? JournalOpening::Damaged : JournalOpening::Failed;
        failed.code = rc;
        failed.systemError = reader.systemError();
        failed.detail =
            isDamage(rc) ? damageDescription(rc, reader.errorText()) : reader.errorText();
        fail(run.err, unreadable(path, failed, reader.busyTimeout()));
        return ExitRefused;
    }
    const ReportHeading heading{path, nowUtcMs, nowOffsetMinutes};
    // Only a notice: what was asked for is still written, and the command does not fail for lack
    // of a journal.
    if (opening.state == JournalOpening::Missing)
        fail(run.err, QStringLiteral("todavía no hay historial en %1: se empieza con la primera "
                                     "sesión de preguntas")
                          .arg(folder));
    if (examsOnly) {
        write(run.out, examReportText(figures.exams, heading, request.sinceDay));
        return ExitOk;
    }
    // The page is built only in the branches that use it, and writing or opening it decides the
    // exit code.
    if (cl.parser.isSet(htmlOption))
        return writePage(cl.parser.value(htmlOption), reportHtml(figures, heading), run);
    if (cl.parser.isSet(openOption))
        return openPage(reportHtml(figures, heading), run);
    write(run.out, reportText(figures, heading));
    return ExitOk;
}

// The time and the offset are taken from the same QDateTime, so they agree even around a clock
// change. Qt gives the offset in seconds: two hours ahead of UTC is 7200, passed on as 120
// minutes.
int estadisticas(const CommandRun& run) {
    const QDateTime now = QDateTime::currentDateTime();
    return estadisticasAt(run, now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60);
}

} // namespace trasvelo::temario
