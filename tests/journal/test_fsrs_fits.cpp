// What the journal keeps of the FSRS parameters fitted to the student: a journal of the layout
// before gains the table in its migration, keeping every row; a fit reads back to the last
// digit, the latest one first; a row whose parameters are not 21 numbers is no fit.
#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "older_journal.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cmath>

using namespace trasvelo;

namespace {

// A query that does not return SQLITE_OK gives -2, so an SQL error can never pass for the 0, 1 or
// 42 the tests expect.
qint64 number(SqliteDatabase& db, const char* sql) {
    qint64 value = -1;
    return db.queryInt(sql, value) == SQLITE_OK ? value : -2;
}

// Leaves the id alone: recordFsrsFit fills it in, which is why the tests compare ids only after
// recording.
FsrsFitRecord aFit() {
    FsrsFitRecord f;
    f.fittedMs = 1797499800000;
    f.utcOffsetMinutes = 60;
    f.automatic = true;
    f.lastAnswer = 1200;
    f.answers = 1190;
    f.learned = 800;
    f.stage = 2;
    f.guess = 1.0 / 3.0;
    for (size_t i = 0; i < f.parameters.size(); ++i)
        f.parameters[i] = 0.1 + 0.2 * double(i) / 3.0; // no short decimal for most of them
    // Fixed notation with a few decimals would turn this into 0; it survives only if the exponent
    // is kept.
    f.parameters[7] = 1e-300;
    f.testAnswers = 300;
    // In each pair the log loss comes first, then the RMSE over bins.
    f.defaults = {0.37291, 0.0375};
    f.fitted = {0.37263, 0.0360};
    f.fittedWithoutGuess = {0.37334, 0.0406};
    return f;
}

} // namespace

class TestFsrsFits : public QObject {
    Q_OBJECT
  private slots:
    void aVersion5JournalGainsTheTableAndKeepsItsRows();
    void theLatestFitReadsBackToTheLastDigit();
    void aRowWithoutItsParametersIsNoFit_data();
    void aRowWithoutItsParametersIsNoFit();
};

// The old journal is made by opening a current one, adding rows and turning its layout back to 5;
// the second opening then has a migration to do.
void TestFsrsFits::aVersion5JournalGainsTheTableAndKeepsItsRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    {
        SqliteDatabase db;
        QCOMPARE(int(openJournal(db, path, JournalAccess::Record, 1000).state),
                 int(JournalOpening::Ready));
        // The topic is the first row of an empty table, so it gets id 1, which the session and the
        // answer refer to. The 42 is the answer's question, looked up again after the migration.
        QCOMPARE(db.exec("INSERT INTO topics(file_name) VALUES ('Tema.pre');"
                         "INSERT INTO sessions VALUES (1, 1, 1, 1797499800000, 60, NULL, NULL);"
                         "INSERT INTO answers VALUES (1, 1797499801000, 60, 1, 1, 1, 1, 42, 0, "
                         "2, 900);"),
                 SQLITE_OK);
        QCOMPARE(testing::turnJournalBackTo(db, 5), SQLITE_OK);
    }
    SqliteDatabase db;
    const JournalOpening o = openJournal(db, path, JournalAccess::Record, 1000);
    QCOMPARE(int(o.state), int(JournalOpening::Ready));
    // Shows that the migration really ran; the row checks below would also hold on a journal that
    // never went back.
    QCOMPARE(o.migratedFrom, 5);
    QCOMPARE(number(db, "SELECT count(*) FROM fsrs_fits"), 0);
    QCOMPARE(number(db, "SELECT question FROM answers WHERE id = 1"), 42);
    std::optional<FsrsFitRecord> latest;
    // Having no fit is not an error: the result is still SQLITE_DONE, and the empty optional tells
    // it.
    QCOMPARE(latestFsrsFit(db, latest), SQLITE_DONE);
    QVERIFY(!latest);
}

void TestFsrsFits::theLatestFitReadsBackToTheLastDigit() {
    QTemporaryDir dir;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, dir.filePath(JournalFileName), JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    FsrsFitRecord first = aFit();
    QCOMPARE(recordFsrsFit(db, first), SQLITE_OK);
    std::optional<FsrsFitRecord> latest;
    QCOMPARE(latestFsrsFit(db, latest), SQLITE_DONE);
    QVERIFY(latest);
    QCOMPARE(latest->id, first.id);
    QCOMPARE(latest->fittedMs, first.fittedMs);
    QCOMPARE(latest->utcOffsetMinutes, 60);
    QVERIFY(latest->automatic);
    QCOMPARE(latest->lastAnswer, 1200);
    QCOMPARE(latest->answers, 1190);
    QCOMPARE(latest->learned, 800);
    QCOMPARE(latest->stage, 2);
    QCOMPARE(latest->guess, 1.0 / 3.0);
    // QCOMPARE on doubles allows a small relative difference, so exactness needs this plain ==.
    QVERIFY(latest->parameters == first.parameters); // bit for bit
    QCOMPARE(latest->testAnswers, 300);
    QCOMPARE(latest->defaults.logLoss, 0.37291);
    QCOMPARE(latest->fitted.rmseBins, 0.0360);
    QCOMPARE(latest->fittedWithoutGuess.logLoss, 0.37334);

    // A later fit with too few answers to evaluate is the latest, its scores NULL.
    FsrsFitRecord second = aFit();
    second.automatic = false;
    second.stage = 0;
    // The scores copied from aFit() stay set in the record; the zero here is what makes them NULL
    // in the row.
    second.testAnswers = 0;
    QCOMPARE(recordFsrsFit(db, second), SQLITE_OK);
    QVERIFY(second.id > first.id);
    QCOMPARE(latestFsrsFit(db, latest), SQLITE_DONE);
    // Both fits carry the same fittedMs, so the time alone cannot decide which is the latest.
    QCOMPARE(latest->id, second.id);
    QVERIFY(!latest->automatic);
    QCOMPARE(latest->testAnswers, 0);
    QCOMPARE(number(db, "SELECT count(*) FROM fsrs_fits WHERE fitted_log_loss IS NULL"), 1);
}

void TestFsrsFits::aRowWithoutItsParametersIsNoFit_data() {
    QTest::addColumn<QString>("parameters");
    QTest::newRow("20 numbers") << QString(QStringLiteral("1 ").repeated(19) + "1");
    QTest::newRow("22 numbers") << QString(QStringLiteral("1 ").repeated(21) + "1");
    // 20 ones and the last word make 21 fields, so the count is right and only the content can
    // cause the refusal.
    QTest::newRow("not a number") << QString(QStringLiteral("1 ").repeated(20) + "x");
    QTest::newRow("infinite") << QString(QStringLiteral("1 ").repeated(20) + "inf");
    QTest::newRow("empty") << QString();
}

void TestFsrsFits::aRowWithoutItsParametersIsNoFit() {
    QFETCH(QString, parameters);
    QTemporaryDir dir;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, dir.filePath(JournalFileName), JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    FsrsFitRecord fit = aFit();
    QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
    SqliteStatement s;
    // No WHERE is needed, as the table holds one row; its other columns stay valid, leaving the
    // parameters as the only reason to refuse it.
    QCOMPARE(db.prepare("UPDATE fsrs_fits SET parameters = ?1", s), SQLITE_OK);
    s.bind(1, parameters);
    QCOMPARE(s.run(), SQLITE_DONE);
    // Starts filled so that latestFsrsFit has to clear it; an empty optional would pass even if
    // the call left it untouched.
    std::optional<FsrsFitRecord> latest = aFit();
    QCOMPARE(latestFsrsFit(db, latest), SQLITE_DONE);
    QVERIFY(!latest);
}

QTEST_GUILESS_MAIN(TestFsrsFits)
#include "test_fsrs_fits.moc"
