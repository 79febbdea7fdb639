// FSRS fitted to the student's own journal: trasvelo-temario ajustar as a user runs it, on the
// journal of a synthetic student written as the program writes one; what the fit reads of a
// journal; and repaso fitting again by itself once the journal has grown, never while the
// program has a session open.
#include "harness.h"
#include "synthetic_journal.h"
#include "temario_run.h"

#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "journal/sqlite_database.h"
#include "journal/study_journal.h"
#include "study/fsrs_evaluation.h"
#include "study/fsrs_optimizer.h"
#include "study/student_fit.h"
#include "study/synthetic_student.h"

#include <QDateTime>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sqlite3.h>

using namespace trasvelo;
using namespace trasvelo::study;
using namespace trasvelo::testing;

namespace {

// A student of some 2,000 answers: enough for all 21 parameters, few enough for a test.
SyntheticStudent student(std::size_t maximumAnswers = SIZE_MAX) {
    SyntheticStudentProfile p;
    p.seed = 33;
    p.questions = 200;
    p.days = 100;
    p.sessionsPerWeek = 4;
    p.newPerSession = 10;
    p.maximumAnswers = maximumAnswers;
    return makeSyntheticStudent(p);
}

// The student's answers as the journal holds them: its questions in the order first answered
// (the fit's batches take questions of one length in their order).
StudentAnswers asInTheJournal(const SyntheticStudent& s) {
    StudentAnswers answers;
    for (const AnswerHistory& q : s.answers)
        if (!q.empty())
            answers.push_back(q);
    std::sort(answers.begin(), answers.end(), [](const AnswerHistory& a, const AnswerHistory& b) {
        return a.front().order < b.front().order;
    });
    return answers;
}

TemarioRun ajustar(const ProgramFolder& folder, const QStringList& variables = {}) {
    return runTemario({QStringLiteral("ajustar"), QStringLiteral("--carpeta"), folder.path()},
                      folder.path(), Output::Captured, -1, variables);
}

// The review for the day after the student's last one.
TemarioRun repaso(const ProgramFolder& folder, const QStringList& variables = {}) {
    return runTemario({QStringLiteral("repaso"), QStringLiteral("--carpeta"), folder.path(),
                       QStringLiteral("--fecha"), QStringLiteral("2026-12-17")},
                      folder.path(), Output::Captured, -1, variables);
}

std::vector<FsrsFitRecord> fitsIn(const ProgramFolder& folder) {
    SqliteDatabase db;
    if (db.open(folder.file(JournalFileName), SQLITE_OPEN_READONLY) != SQLITE_OK)
        qFatal("cannot open the journal");
    std::vector<FsrsFitRecord> fits;
    SqliteStatement s;
    db.prepare("SELECT id FROM fsrs_fits ORDER BY id", s);
    while (s.step() == SQLITE_ROW)
        fits.emplace_back().id = s.int64(0);
    s = SqliteStatement();
    std::optional<FsrsFitRecord> latest;
    latestFsrsFit(db, latest);
    if (latest)
        fits.back() = *latest;
    return fits;
}

qint64 at(int day, int hour, int minute, int offsetMinutes) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone(offsetMinutes * 60))
        .toMSecsSinceEpoch();
}

} // namespace

class TestStudentFit : public QObject {
    Q_OBJECT
  private slots:
    void ajustarKeepsTheFitAndItsEvaluationInTheJournal();
    void fewAnswersKeepTheDefaults();
    void withoutAJournalThereIsNothingToFit();
    void theFitReadsTheJournalAsTheReviewDoes();
    void repasoFitsAgainOnceTheJournalHasGrown();
    void repasoNeverFitsWhileTheProgramHasASessionOpen();
    void theReportAndTheScoreToExpectScheduleByTheFit_data();
    void theReportAndTheScoreToExpectScheduleByTheFit();
};

// The fit in the journal is the study library's fit of the very answers that made the journal,
// to the last bit, and so is its evaluation; ajustar says both.
void TestStudentFit::ajustarKeepsTheFitAndItsEvaluationInTheJournal() {
    const SyntheticStudent s = student();
    ProgramFolder folder;
    writeSyntheticJournal(folder.path(), s);
    const TemarioRun run = ajustar(folder);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);

    const StudentAnswers answers = asInTheJournal(s);
    const FsrsFit expected = FsrsOptimizer().fit(answers);
    const std::optional<FitEvaluation> evaluation = evaluateFit(answers, FitSettings());
    QVERIFY(evaluation);
    QCOMPARE(int(expected.stage), int(FitStage::AllParameters));
    const std::vector<FsrsFitRecord> fits = fitsIn(folder);
    QCOMPARE(fits.size(), size_t(1));
    const FsrsFitRecord& fit = fits[0];
    QVERIFY(!fit.automatic);
    QCOMPARE(fit.stage, 2);
    QCOMPARE(fit.answers, qint64(s.answerCount));
    QCOMPARE(fit.lastAnswer, qint64(s.answerCount));
    QCOMPARE(fit.learned, qint64(expected.answers));
    QCOMPARE(fit.guess, ThreeAnswerGuess);
    QVERIFY(fit.parameters == expected.parameters); // bit for bit
    QCOMPARE(fit.testAnswers, qint64(evaluation->fitted.answers));
    QCOMPARE(fit.defaults.logLoss, evaluation->defaults.logLoss);
    QCOMPARE(fit.fitted.logLoss, evaluation->fitted.logLoss);
    QCOMPARE(fit.fitted.rmseBins, evaluation->fitted.rmseBins);
    QCOMPARE(fit.fittedWithoutGuess.logLoss, evaluation->fittedWithoutGuess.logLoss);

    const QString out = QString::fromUtf8(run.out);
    const auto number = [](double x) {
        return QString::number(x, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    QVERIFY2(out.startsWith(QStringLiteral("Ajustados los 21 parámetros de FSRS a %1 respuestas "
                                           "del historial; se aprende de %2 de ellas")
                                .arg(s.answerCount)
                                .arg(expected.answers)),
             qPrintable(out));
    QVERIFY2(
        out.contains(
            QStringLiteral("Evaluación con las %1 respuestas más recientes").arg(fit.testAnswers)),
        qPrintable(out));
    QVERIFY2(out.contains(QRegularExpression(
                 QStringLiteral("\n  ajustados +%1 +%2\n")
                     .arg(number(fit.fitted.logLoss), number(fit.fitted.rmseBins)))),
             qPrintable(out));
    QVERIFY2(
        out.contains(QStringLiteral("Parámetros (w0 a w20): %1 ").arg(number(fit.parameters[0]))),
        qPrintable(out));
}

// Below 256 answers learned from the defaults stay, and ajustar says so; the fit is recorded
// all the same, so that repaso counts the journal's growth from it.
void TestStudentFit::fewAnswersKeepTheDefaults() {
    const SyntheticStudent s = student(300);
    ProgramFolder folder;
    writeSyntheticJournal(folder.path(), s);
    const TemarioRun run = ajustar(folder);
    QCOMPARE(run.code, 0);
    const std::vector<FsrsFitRecord> fits = fitsIn(folder);
    QCOMPARE(fits.size(), size_t(1));
    QCOMPARE(fits[0].stage, 0);
    QVERIFY(fits[0].learned < 256);
    QVERIFY2(QString::fromUtf8(run.out).startsWith(
                 QStringLiteral("Con 300 respuestas en el historial, de %1 de las que aprender "
                                "(hacen falta 256")
                     .arg(fits[0].learned)),
             run.out.constData());
    QVERIFY(!run.out.contains("usan desde ahora"));
}

void TestStudentFit::withoutAJournalThereIsNothingToFit() {
    ProgramFolder folder;
    const TemarioRun run = ajustar(folder);
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(QStringLiteral("todavía no hay historial en")), qPrintable(run.err));
    QVERIFY(!folder.exists(JournalFileName));
}

// Each question's answers in the order given, followed through editing, the days between
// them counted in study days, which end at 4:00: 23:58 and 00:02 are one day, 03:59 and
// 04:00 two, and a day backwards across time zones counts none.
void TestStudentFit::theFitReadsTheJournalAsTheReviewDoes() {
    ProgramFolder folder;
    {
        const QString path = folder.path();
        StudyJournal journal(path);
        FakeJournalClock clock(0, 60);
        journal.setClock(&clock);
        const auto answer = [&](qint64 when, int offset, QuestionIdentity q, bool right) {
            clock.now = when;
            clock.offset = offset;
            journal.beginSession(StudyKind::Session, QStringLiteral("Tema.pre"));
            journal.recordAnswer(1, q, right ? ChosenAnswer::Right : ChosenAnswer::FirstWrong, 1,
                                 2000);
            journal.endSession(SessionEnd::Finished);
        };
        answer(at(10, 23, 58, 60), 60, 11, true);
        answer(at(11, 0, 2, 60), 60, 11, true);
        answer(at(11, 3, 59, 60), 60, 22, false);
        answer(at(11, 4, 0, 60), 60, 22, true);
        answer(at(12, 10, 0, 60), 60, 33, true); // question 44 was 33 before this edit
        clock.now = at(12, 11, 0, 60);
        journal.recordIdentityChange(QStringLiteral("Tema.pre"), 1, 33, 44);
        answer(at(15, 10, 0, 60), 60, 44, false);
        answer(at(16, 4, 30, 60), 60, 55, true);
        answer(at(15, 23, 0, -300), -300, 55, true); // half an hour later, in New York
        answer(at(17, 10, 0, 60), 60, 11, false);
        journal.waitForUpkeep();
    }
    JournalReader reader;
    QCOMPARE(int(reader.open(folder.file(JournalFileName)).state), int(JournalOpening::Ready));
    JournalStudent read;
    QCOMPARE(readJournalStudent(reader, read), SQLITE_DONE);
    QCOMPARE(read.count, 9);
    QCOMPARE(read.lastAnswer, 9);
    QList<QList<QList<int>>> found; // per question: {order, days, right}
    for (const AnswerHistory& q : read.answers) {
        QList<QList<int>> answers;
        for (const StudyAnswer& a : q)
            answers.append({int(a.order), a.days, a.right ? 1 : 0});
        found.append(answers);
    }
    const QList<QList<QList<int>>> expected{
        {{0, 0, 1}, {1, 0, 1}, {8, 7, 0}}, // 23:58 and 00:02, then a week later (the 17th)
        {{2, 0, 0}, {3, 1, 1}},            // 03:59 and 04:00
        {{4, 0, 1}, {5, 3, 0}},            // edited between its answers: one question
        {{6, 0, 1}, {7, 0, 1}},            // the day backwards
    };
    QCOMPARE(found, expected);
}

// repaso fits by itself the first time the journal has enough answers and again once it has
// grown by a tenth since the last fit; between the two, it schedules by the fit it has.
void TestStudentFit::repasoFitsAgainOnceTheJournalHasGrown() {
    const SyntheticStudent s = student();
    ProgramFolder folder;
    const SyntheticJournal made = writeSyntheticJournal(folder.path(), s);

    TemarioRun run = repaso(folder);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.code == 0, run.out.constData());
    QVERIFY2(run.out.startsWith(
                 QStringLiteral("FSRS se ajusta de nuevo a sus respuestas (el historial ha "
                                "crecido desde el último ajuste): Ajustados los 21 parámetros de "
                                "FSRS a %1 respuestas del historial")
                     .arg(s.answerCount)
                     .toUtf8()),
             run.out.constData());
    std::vector<FsrsFitRecord> fits = fitsIn(folder);
    QCOMPARE(fits.size(), size_t(1));
    QVERIFY(fits[0].automatic);
    QCOMPARE(fits[0].answers, qint64(s.answerCount));
    QCOMPARE(fits[0].parameters, FsrsOptimizer().fit(asInTheJournal(s)).parameters);

    // Grown by less than a tenth: no fit.
    const qint64 tenth = (qint64(s.answerCount) + 9) / 10; // the fewest that make a tenth
    SqliteDatabase db;
    // Opened as the program opens it, so its -wal file is known for the journal's own.
    QCOMPARE(int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 5000).state),
             int(JournalOpening::Ready));
    const auto addAnswers = [&](qint64 n) {
        SqliteStatement add;
        QCOMPARE(db.prepare("INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, "
                            "record, question, chosen, position, answer_ms) VALUES (?1, 60, 1, "
                            "1, 1, 1, ?2, 0, 1, 3000)",
                            add),
                 SQLITE_OK);
        for (qint64 i = 0; i < n; ++i) {
            add.bind(1, made.firstDayMs + 120 * qint64(86400000) + i * 1000);
            add.bind(2, made.identities[size_t(i) % made.identities.size()]);
            QCOMPARE(add.run(), SQLITE_DONE);
        }
    };
    addAnswers(tenth - 1);
    run = repaso(folder);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QVERIFY2(!run.out.contains("FSRS se ajusta"), run.out.constData());
    QCOMPARE(fitsIn(folder).size(), size_t(1));

    addAnswers(1);
    run = repaso(folder);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("FSRS se ajusta de nuevo"), run.out.constData());
    fits = fitsIn(folder);
    QCOMPARE(fits.size(), size_t(2));
    QCOMPARE(fits[1].answers, qint64(s.answerCount) + tenth);
}

// While the program runs with a session open, repaso schedules by the parameters it has and
// leaves the fit for a later review; once the session has ended, it fits.
void TestStudentFit::repasoNeverFitsWhileTheProgramHasASessionOpen() {
    const SyntheticStudent s = student();
    ProgramFolder folder;
    writeSyntheticJournal(folder.path(), s);
    QTemporaryDir runtime;
    const QString lockPath = runtime.filePath(QStringLiteral("trasvelo.lock"));
    QLockFile lock(lockPath); // this process stands for the running program
    QVERIFY(lock.tryLock());
    const QStringList variables{QStringLiteral("TRASVELO_LOCK_FILE=") + lockPath};
    SqliteDatabase db;
    // Opened as the program opens it, so its -wal file is known for the journal's own.
    QCOMPARE(int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 5000).state),
             int(JournalOpening::Ready));
    const QByteArray open =
        "INSERT INTO sessions(id, kind, topic, started_ms, utc_offset_min) VALUES (100000, 1, 1, " +
        QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 60000) + ", 60)";
    QCOMPARE(db.exec(open.constData()), SQLITE_OK);

    TemarioRun run = repaso(folder, variables);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QVERIFY2(!run.out.contains("FSRS se ajusta"), run.out.constData());
    QCOMPARE(fitsIn(folder).size(), size_t(0));
    // ajustar, asked for, fits all the same.
    QCOMPARE(ajustar(folder, variables).code, 0);
    QCOMPARE(fitsIn(folder).size(), size_t(1));

    QCOMPARE(db.exec("DELETE FROM fsrs_fits; UPDATE sessions SET ended_ms = started_ms + 1, "
                     "end_reason = 1 WHERE id = 100000"),
             SQLITE_OK);
    run = repaso(folder, variables);
    QVERIFY2(run.out.startsWith("FSRS se ajusta de nuevo"), run.out.constData());
    QCOMPARE(fitsIn(folder).size(), size_t(1));
}

// The report's figures by the scheduler and the score to expect take the journal's fitted
// parameters: first stabilities of 100 days after any answer make the estimated knowledge and
// the expected score higher than the defaults do; a fit that kept the defaults leaves them.
void TestStudentFit::theReportAndTheScoreToExpectScheduleByTheFit_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("higher");
    QTest::newRow("all 21 fitted") << 2 << true;
    QTest::newRow("the defaults kept") << 0 << false;
}

void TestStudentFit::theReportAndTheScoreToExpectScheduleByTheFit() {
    QFETCH(int, stage);
    QFETCH(bool, higher);
    ProgramFolder folder;
    writeSyntheticJournal(folder.path(), student());
    const auto figures = [&] {
        const TemarioRun report = runTemario(
            {QStringLiteral("estadisticas"), QStringLiteral("--carpeta"), folder.path()});
        const TemarioRun forecast =
            runTemario({QStringLiteral("estadisticas"), QStringLiteral("--prevision"),
                        QStringLiteral("Tema 1"), QStringLiteral("--fecha"),
                        QStringLiteral("2026-12-17"), QStringLiteral("--carpeta"), folder.path()});
        const QRegularExpression knowledge(QStringLiteral("conocimiento estimado: ([0-9,]+) "));
        const QRegularExpression score(QStringLiteral("Nota esperada: ([0-9,]+) sobre 10"));
        const auto number = [](const QRegularExpressionMatch& m) {
            return m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        };
        return std::pair{number(knowledge.match(QString::fromUtf8(report.out))),
                         number(score.match(QString::fromUtf8(forecast.out)))};
    };
    const auto [knowledgeBefore, scoreBefore] = figures();
    QVERIFY(knowledgeBefore > 0 && scoreBefore > 0);
    {
        SqliteDatabase db;
        QCOMPARE(
            int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 5000).state),
            int(JournalOpening::Ready));
        FsrsFitRecord fit;
        fit.stage = stage;
        fit.parameters = Fsrs::DefaultParameters;
        for (int i = 0; i < 4; ++i)
            fit.parameters[size_t(i)] = 100;
        QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
    }
    const auto [knowledgeAfter, scoreAfter] = figures();
    QCOMPARE(knowledgeAfter > knowledgeBefore, higher);
    QCOMPARE(scoreAfter > scoreBefore, higher);
    if (!higher) {
        QCOMPARE(knowledgeAfter, knowledgeBefore);
        QCOMPARE(scoreAfter, scoreBefore);
    }
}

QTEST_MAIN(TestStudentFit)
#include "test_student_fit.moc"
