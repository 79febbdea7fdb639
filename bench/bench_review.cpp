// trasvelo-temario repaso over a year of study: a journal of 1,000,000 answers to 100,000
// questions, in four topics of 25,000 questions, each question answered ten times over 365
// days, one in four of the answers wrong. The real executable, as a process of its own, as
// the desktop's action runs it: ajustar fits FSRS to the journal first; then repaso makes
// today's review with the fitted parameters (the review topic removed between runs so each
// one writes it); then, with an exam recorded in three days, the review again and the score
// to expect in a mock exam of it (estadisticas --prevision); and repaso once more on a day it
// fits again by itself (the fit taken away before). Prints the times; asserts nothing.
#include "bench_support.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "topics/regpre.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace trasvelo;

namespace {

constexpr int Topics = 4;
constexpr int QuestionsPerTopic = 25000;
constexpr int AnswersPerQuestion = 10;
constexpr int Rounds = 7;
constexpr qint64 DayMs = 86400000;
// The review is made for 17 dic 2026; the answers fill the year before it.
constexpr qint64 FirstDayMs = Q_INT64_C(1766016000000); // 18 dic 2025, 00:00 UTC

QString temarioPath() {
    const QString fromEnv = qEnvironmentVariable("TRASVELO_TEMARIO");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(TRASVELO_TEMARIO_EXE);
}

// The topics, and the identity of each of their questions, in order.
std::vector<QuestionIdentity> writeTopics(const QString& folder) {
    std::vector<QuestionIdentity> identities;
    for (int t = 1; t <= Topics; ++t) {
        QByteArray bytes;
        bytes.reserve(qsizetype(QuestionsPerTopic) * RegPre::RecordLength);
        for (int i = 1; i <= QuestionsPerTopic; ++i) {
            RegPre r;
            r.set(QStringLiteral("Tema %1, pregunta %2: ¿cuál es la respuesta?").arg(t).arg(i),
                  QStringLiteral("La correcta de la %1").arg(i),
                  QStringLiteral("Una falsa de la %1").arg(i),
                  QStringLiteral("Otra falsa de la %1").arg(i));
            const QByteArray record = r.toBytes();
            identities.push_back(questionIdentity(record));
            bytes += record;
        }
        QFile f(folder + QStringLiteral("Tema %1.pre").arg(t));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the topics");
    }
    return identities;
}

// The journal: sessions of 50 answers, each answer to a question drawn at random until every
// question has its ten, in the order of time.
void writeJournal(const QString& path, const std::vector<QuestionIdentity>& identities) {
    SqliteDatabase db;
    if (openJournal(db, path, JournalAccess::Record, 5000).state != JournalOpening::Ready)
        qFatal("cannot make the journal");
    std::mt19937_64 random(20261217);
    // Every question's answers, shuffled in time: a list of question numbers, each ten times.
    std::vector<int> order;
    order.reserve(identities.size() * AnswersPerQuestion);
    for (int a = 0; a < AnswersPerQuestion; ++a)
        for (int q = 0; q < int(identities.size()); ++q)
            order.push_back(q);
    std::shuffle(order.begin(), order.end(), random);
    // The indexes are made once the rows are in, as one sorted pass each, rather than
    // updated row by row; they are the journal's own (src/journal/journal_file.cpp).
    db.exec("BEGIN");
    db.exec("DROP INDEX answers_by_question; DROP INDEX answers_by_session;");
    for (int t = 1; t <= Topics; ++t) {
        const QByteArray sql =
            "INSERT INTO topics(file_name) VALUES ('Tema " + QByteArray::number(t) + ".pre')";
        db.exec(sql.constData());
    }
    SqliteStatement session;
    SqliteStatement answer;
    db.prepare("INSERT INTO sessions(id, kind, topic, started_ms, utc_offset_min, ended_ms, "
               "end_reason) VALUES (?1, 1, ?2, ?3, 60, ?4, 1)",
               session);
    db.prepare("INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, record, "
               "question, chosen, position, answer_ms) VALUES (?1, 60, ?2, 1, ?3, ?4, ?5, ?6, "
               "?7, ?8)",
               answer);
    const qint64 span = 365 * DayMs;
    const qint64 total = qint64(order.size());
    for (qint64 i = 0; i < total; ++i) {
        const int q = order[size_t(i)];
        const int topic = q / QuestionsPerTopic + 1;
        const qint64 time = FirstDayMs + span * i / total;
        const qint64 id = i / 50 + 1;
        if (i % 50 == 0) {
            session.bind(1, id);
            session.bind(2, topic);
            session.bind(3, time);
            session.bind(4, time + 600000);
            session.run();
        }
        answer.bind(1, time);
        answer.bind(2, id);
        answer.bind(3, topic);
        answer.bind(4, q % QuestionsPerTopic + 1);
        answer.bind(5, identities[size_t(q)]);
        answer.bind(6, random() % 4 == 0 ? 1 : 0);
        answer.bind(7, qint64(random() % 3 + 1));
        answer.bind(8, qint64(2000 + random() % 8000));
        if (answer.run() != SQLITE_DONE)
            qFatal("cannot write the journal: %s", qPrintable(db.errorText()));
    }
    db.exec("CREATE INDEX answers_by_question ON answers(question, time_ms);"
            "CREATE INDEX answers_by_session ON answers(session);");
    db.exec("COMMIT");
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Milliseconds of processor time, user and system, of the children waited for.
double cpuMs(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString temario = temarioPath();
    if (!QFile::exists(temario)) {
        std::fprintf(stderr, "trasvelo-temario not found at %s\n", qPrintable(temario));
        return 1;
    }
    // TRASVELO_BENCH_FOLDER keeps the folder made, and a second run takes it as it is.
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("TRASVELO_BENCH_FOLDER");
    const QString folder = (kept.isEmpty() ? dir.path() : kept) + QLatin1Char('/');
    if (!QFile::exists(folder + JournalFileName)) {
        QElapsedTimer made;
        made.start();
        writeJournal(folder + JournalFileName, writeTopics(folder));
        std::printf("journal of %d answers to %d questions made in %.1f s\n",
                    Topics * QuestionsPerTopic * AnswersPerQuestion, Topics * QuestionsPerTopic,
                    double(made.elapsed()) / 1000);
    }

    // The fit, as a user asks for it.
    {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(temario, {QStringLiteral("ajustar"), QStringLiteral("--carpeta"), folder});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "ajustar failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        std::printf("ajustar over 1,000,000 answers: %.2f s\n", double(t.elapsed()) / 1000);
    }

    const QStringList arguments{
        QStringLiteral("repaso"),  QStringLiteral("--carpeta"),  folder,
        QStringLiteral("--fecha"), QStringLiteral("2026-12-17"), QStringLiteral("--max"),
        QStringLiteral("100")};
    // Runs the companion `Rounds` times with `arguments` (the review topic removed before
    // each), and prints the times after what the last run said.
    const auto timeRuns = [&](const char* what, const QStringList& runArguments) {
        std::vector<double> times;
        std::vector<double> processor;
        QByteArray said;
        for (int round = 0; round < Rounds; ++round) {
            QFile::remove(folder + QStringLiteral("Repaso de hoy.pre"));
            QProcess p;
            rusage before{};
            ::getrusage(RUSAGE_CHILDREN, &before);
            QElapsedTimer t;
            t.start();
            p.start(temario, runArguments);
            if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit ||
                p.exitCode() != 0) {
                std::fprintf(stderr, "%s failed: %s\n", what, p.readAllStandardError().constData());
                return false;
            }
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            rusage after{};
            ::getrusage(RUSAGE_CHILDREN, &after);
            processor.push_back(cpuMs(after) - cpuMs(before));
            said = p.readAllStandardOutput();
        }
        std::printf("%s", said.constData());
        // The processor time (user and system, every thread) is what the run costs whatever
        // else the machine is doing; on a machine shared with other work the time taken is
        // longer.
        std::printf("%s over 1,000,000 answers: median %.0f ms (best %.0f ms) of %d runs; "
                    "processor time median %.0f ms\n",
                    what, bench::median(times), *std::min_element(times.begin(), times.end()),
                    Rounds, bench::median(processor));
        return true;
    };
    if (!timeRuns("repaso with the fitted parameters", arguments))
        return 1;
    // An exam in three days on the four topics: the review prepares it, and the score to
    // expect in a mock exam of a hundred of its questions.
    QProcess exam;
    exam.start(temario,
               {QStringLiteral("examen"), QStringLiteral("2026-12-20"), QStringLiteral("Tema 1"),
                QStringLiteral("Tema 2"), QStringLiteral("Tema 3"), QStringLiteral("Tema 4"),
                QStringLiteral("--nombre"), QStringLiteral("Oposición"),
                QStringLiteral("--aprobado"), QStringLiteral("5"), QStringLiteral("--carpeta"),
                folder});
    if (!exam.waitForFinished(600000) || exam.exitCode() != 0) {
        std::fprintf(stderr, "examen failed: %s\n", exam.readAllStandardError().constData());
        return 1;
    }
    if (!timeRuns("repaso with the fitted parameters and an exam in three days", arguments) ||
        !timeRuns("estadisticas --prevision",
                  {QStringLiteral("estadisticas"), QStringLiteral("--prevision"),
                   QStringLiteral("--examen"), QStringLiteral("Oposición"),
                   QStringLiteral("--fecha"), QStringLiteral("2026-12-17"),
                   QStringLiteral("--carpeta"), folder}))
        return 1;

    // A day repaso fits again by itself: the journal as if never fitted.
    {
        SqliteDatabase db;
        if (openJournal(db, folder + JournalFileName, JournalAccess::Record, 5000).state !=
                JournalOpening::Ready ||
            db.exec("DELETE FROM fsrs_fits") != SQLITE_OK)
            qFatal("cannot take the fit away");
    }
    QFile::remove(folder + QStringLiteral("Repaso de hoy.pre"));
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(temario, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "repaso failed: %s\n", p.readAllStandardError().constData());
        return 1;
    }
    std::printf("repaso over 1,000,000 answers on a day it fits again by itself: %.2f s\n",
                double(t.elapsed()) / 1000);
    return 0;
}
