// What the journal keeps of the topics trasvelo-temario writes: a journal of the layout before
// gains the tables in its migration, keeping every row, and a topic recorded reads back with
// its questions, found by its name in any letter case, and can be taken back; and each writer
// of several rows (a written topic, an exam, a mock exam's sitting) leaves all or nothing.
#include "journal/exam_dates.h"
#include "journal/exam_sittings.h"
#include "journal/journal_file.h"
#include "journal/written_topics.h"
#include "older_journal.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace trasvelo;

namespace {

// Gives back the integer a query yields, or -2 when the query does not end in SQLITE_OK. Counts
// are never negative, so a failed query cannot pass for one of 0 rows.
qint64 number(SqliteDatabase& db, const char* sql) {
    qint64 value = -1;
    return db.queryInt(sql, value) == SQLITE_OK ? value : -2;
}

} // namespace

// No state is shared between the tests: each opens a journal of its own in its own temporary
// folder, which goes when the test ends.
class TestWrittenTopics : public QObject {
    Q_OBJECT
  private slots:
    void aVersion2JournalGainsTheTablesAndKeepsItsRows();
    void aWrittenTopicReadsBackAndCanBeTakenBack();
    void aTopicHalfRecordedLeavesNothing();
    // Qt Test pairs this with the test below by the _data suffix, so the two must be renamed
    // together.
    void anExamOrASittingHalfRecordedLeavesNothing_data();
    void anExamOrASittingHalfRecordedLeavesNothing();
};

// Makes today's journal, fills it and turns it back to version 2, then opens the same file again
// so that openJournal has to migrate real rows.
void TestWrittenTopics::aVersion2JournalGainsTheTablesAndKeepsItsRows() {
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    {
        // The layout of version 2: today's, without the companion's tables.
        SqliteDatabase db;
        QCOMPARE(int(openJournal(db, path, JournalAccess::Record, 1000).state),
                 int(JournalOpening::Ready));
        // The rows name no columns, so their values must follow the number and order of columns in
        // the tables. The 42 is the question looked for after the migration.
        QCOMPARE(db.exec("INSERT INTO topics(file_name) VALUES ('Tema.pre');"
                         "INSERT INTO sessions VALUES (1, 1, 1, 1797499800000, 60, NULL, NULL);"
                         "INSERT INTO answers VALUES (1, 1797499801000, 60, 1, 1, 1, 1, 42, 0, "
                         "2, 900);"),
                 SQLITE_OK);
        QCOMPARE(testing::turnJournalBackTo(db, 2), SQLITE_OK);
    }
    SqliteDatabase db;
    const JournalOpening o = openJournal(db, path, JournalAccess::Record, 1000);
    QCOMPARE(int(o.state), int(JournalOpening::Ready));
    QCOMPARE(o.migratedFrom, 2);
    QCOMPARE(number(db, "PRAGMA user_version"), qint64(JournalSchemaVersion));
    // A 0 here also shows that the table exists, since number() would give -2 without it.
    QCOMPARE(number(db, "SELECT count(*) FROM written_topics"), 0);
    QCOMPARE(number(db, "SELECT count(*) FROM written_questions"), 0);
    QCOMPARE(number(db, "SELECT question FROM answers WHERE id = 1"), 42);
    QCOMPARE(number(db, "SELECT count(*) FROM sessions"), 1);
}

// Records one topic of each of two kinds, reads each back by its kind, then takes back the first
// and checks that the other keeps its question.
void TestWrittenTopics::aWrittenTopicReadsBackAndCanBeTakenBack() {
    QTemporaryDir dir;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, dir.filePath(JournalFileName), JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    WrittenTopic review;
    review.kind = WrittenTopicKind::Review;
    review.fileName = QStringLiteral("Repaso de hoy.pre");
    review.writtenMs = 1797499800000;
    review.utcOffsetMinutes = 60;
    review.sha256 = writtenTopicHash("abc");
    // Each entry holds the record in the written topic, the question, the file it came from and
    // its record there.
    review.questions = {{1, 11, QStringLiteral("Historia.pre"), 4},
                        {2, 22, QStringLiteral("Física.pre"), 1}};
    QCOMPARE(recordWrittenTopic(db, review), SQLITE_OK);
    WrittenTopic exam;
    exam.kind = WrittenTopicKind::MockExam;
    exam.fileName = QStringLiteral("Simulacro.pre");
    exam.writtenMs = 1797499900000;
    exam.utcOffsetMinutes = 60;
    exam.sha256 = writtenTopicHash("def");
    // The largest signed 64-bit value: a seed passed through 32 bits or a double on its way would
    // not come back equal.
    exam.seed = Q_INT64_C(9223372036854775807);
    exam.penaltyNumerator = 1;
    exam.penaltyDenominator = 3;
    exam.questions = {{1, 33, QStringLiteral("Historia.pre"), 2}};
    QCOMPARE(recordWrittenTopic(db, exam), SQLITE_OK);
    // Recording fills in the id of the topic it is given; forgetWrittenTopic needs that id further
    // down.
    QVERIFY(review.id != exam.id);

    // The well-known SHA-256 of "abc" pins the form of the hash too: 64 hexadecimal digits in
    // lower case.
    QCOMPARE(writtenTopicHash("abc"),
             QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QStringList hashes;
    // The readers end in SQLITE_DONE when they have gone through the rows, while the writers
    // answer SQLITE_OK.
    QCOMPARE(writtenHashes(db, QStringLiteral("REPASO DE HOY.pre"), hashes), SQLITE_DONE);
    QCOMPARE(hashes, QStringList{review.sha256});

    std::vector<WrittenTopic> exams;
    QCOMPARE(writtenTopics(db, WrittenTopicKind::MockExam, exams), SQLITE_DONE);
    QCOMPARE(exams.size(), size_t(1));
    QCOMPARE(exams[0].id, exam.id);
    QCOMPARE(exams[0].fileName, exam.fileName);
    QCOMPARE(exams[0].writtenMs, exam.writtenMs);
    QCOMPARE(exams[0].seed, exam.seed);
    QCOMPARE(exams[0].penaltyNumerator, 1);
    QCOMPARE(exams[0].penaltyDenominator, 3);
    QCOMPARE(exams[0].questions.size(), size_t(1));
    QCOMPARE(exams[0].questions[0].question, 33);
    QCOMPARE(exams[0].questions[0].sourceRecord, 2);

    std::vector<WrittenTopic> reviews;
    QCOMPARE(writtenTopics(db, WrittenTopicKind::Review, reviews), SQLITE_DONE);
    QCOMPARE(reviews.size(), size_t(1));
    // The review was given no seed, and reads back with 0.
    QCOMPARE(reviews[0].seed, 0);
    QCOMPARE(reviews[0].questions.size(), size_t(2));
    QCOMPARE(reviews[0].questions[1].sourceFile, QStringLiteral("Física.pre"));

    QCOMPARE(forgetWrittenTopic(db, review.id), SQLITE_OK);
    hashes.clear();
    QCOMPARE(writtenHashes(db, QStringLiteral("Repaso de hoy.pre"), hashes), SQLITE_DONE);
    QCOMPARE(hashes, QStringList());
    // Three questions were recorded, two of the review and one of the exam: only the exam's is
    // left.
    QCOMPARE(number(db, "SELECT count(*) FROM written_questions"), 1);
}

// A topic and its questions are recorded in one transaction: when the second question's row
// fails, neither the topic nor its first question stays.
void TestWrittenTopics::aTopicHalfRecordedLeavesNothing() {
    QTemporaryDir dir;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, dir.filePath(JournalFileName), JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    // A topic already there makes the later counts 1 instead of 0, which tells undoing the failed
    // write from emptying the tables.
    WrittenTopic earlier;
    earlier.fileName = QStringLiteral("Repaso de hoy.pre");
    earlier.sha256 = writtenTopicHash("antes");
    earlier.questions = {{1, 11, QStringLiteral("Historia.pre"), 4}};
    QCOMPARE(recordWrittenTopic(db, earlier), SQLITE_OK);
    // A temporary trigger belongs to this connection and is not stored in the journal.
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the
    // topic's row and question 1 go only if the writer rolls back.
    QCOMPARE(db.exec("CREATE TEMP TRIGGER second_question_fails BEFORE INSERT ON "
                     "written_questions WHEN NEW.record = 2 BEGIN SELECT RAISE(ABORT, 'falla'); "
                     "END"),
             SQLITE_OK);
    WrittenTopic exam;
    exam.kind = WrittenTopicKind::MockExam;
    exam.fileName = QStringLiteral("Simulacro.pre");
    exam.sha256 = writtenTopicHash("examen");
    exam.seed = 7;
    exam.penaltyNumerator = 1;
    exam.penaltyDenominator = 2;
    exam.questions = {{1, 21, QStringLiteral("Historia.pre"), 1},
                      {2, 22, QStringLiteral("Historia.pre"), 2},
                      {3, 23, QStringLiteral("Historia.pre"), 3}};
    // The low byte is the primary result code. A trigger's failure may come as the extended code
    // 1811, and 1811 & 0xff is 19, SQLITE_CONSTRAINT.
    QCOMPARE(recordWrittenTopic(db, exam) & 0xff, SQLITE_CONSTRAINT);
    QCOMPARE(number(db, "SELECT count(*) FROM written_topics"), 1);
    QCOMPARE(number(db, "SELECT count(*) FROM written_questions"), 1);
    // And the connection is not left inside a transaction: the next topic is recorded.
    QCOMPARE(db.exec("DROP TRIGGER second_question_fails"), SQLITE_OK);
    QCOMPARE(recordWrittenTopic(db, exam), SQLITE_OK);
    // The earlier topic's question and the exam's three.
    QCOMPARE(number(db, "SELECT count(*) FROM written_questions"), 4);
}

namespace {

ExamDate anExam(const char* name, QStringList topics) {
    ExamDate exam;
    exam.name = QString::fromUtf8(name);
    exam.day = 20'800;
    exam.topics = std::move(topics);
    return exam;
}

// Numbers the questions from 1, with identities from 101. The trigger on number 2 needs a sitting
// of at least two.
SittingRecord aSitting(int questions) {
    SittingRecord sitting;
    sitting.startedMs = 1'797'499'800'000;
    sitting.allowedMs = 60'000;
    sitting.topics = {QStringLiteral("Historia.pre")};
    for (int n = 1; n <= questions; ++n)
        sitting.questions.push_back({n, 0, n, QuestionIdentity(100 + n), {}});
    return sitting;
}

} // namespace

// Each writer runs in one transaction: when its second row of a kind fails, none of its rows
// stays, what was there before stays whole, and the connection is free for the next write.
void TestWrittenTopics::anExamOrASittingHalfRecordedLeavesNothing_data() {
    // The writer is 0 for a new exam, 1 for an exam whose name is already there and 2 for a
    // sitting. "failing" is the table and condition put into the trigger, and "count" the query
    // that must give the same before and after.
    QTest::addColumn<int>("writer");
    QTest::addColumn<QByteArray>("failing");
    QTest::addColumn<QByteArray>("count");
    QTest::newRow("an exam") << 0 << QByteArray("exam_topics WHEN NEW.place = 2")
                             << QByteArray("SELECT count(*) FROM exams");
    // Replacing an exam leaves the number of exams as it was, so its topics are counted instead.
    QTest::newRow("an exam in place of one of its name")
        << 1 << QByteArray("exam_topics WHEN NEW.place = 2")
        << QByteArray("SELECT count(*) FROM exam_topics");
    QTest::newRow("a sitting") << 2 << QByteArray("exam_questions WHEN NEW.number = 2")
                               << QByteArray("SELECT count(*) FROM exam_sittings");
}

void TestWrittenTopics::anExamOrASittingHalfRecordedLeavesNothing() {
    QFETCH(int, writer);
    QFETCH(QByteArray, failing);
    QFETCH(QByteArray, count);
    QTemporaryDir dir;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, dir.filePath(JournalFileName), JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    // What is there before: an exam of one topic and a sitting of one question.
    bool replaced = false;
    ExamDate before = anExam("Oposición", {QStringLiteral("Historia.pre")});
    QCOMPARE(recordExamDate(db, before, replaced), SQLITE_OK);
    SittingRecord earlier = aSitting(1);
    QCOMPARE(recordSitting(db, earlier), SQLITE_OK);
    // Taken before the failing write, as each row of the table counts something else.
    const qint64 rows = number(db, count.constData());

    // For a sitting this reads "BEFORE INSERT ON exam_questions WHEN NEW.number = 2 BEGIN ...":
    // the first question goes in and the second fails.
    const QByteArray trigger = "CREATE TEMP TRIGGER second_row_fails BEFORE INSERT ON " + failing +
                               " BEGIN SELECT RAISE(ABORT, 'falla'); END";
    QCOMPARE(db.exec(trigger.constData()), SQLITE_OK);
    // Builds its record anew on each call, so the second try does not start from one that the
    // failed write may have changed.
    const auto write = [&] {
        if (writer == 2) {
            SittingRecord sitting = aSitting(3);
            return recordSitting(db, sitting);
        }
        // "OPOSICIÓN" differs from the exam already there only in letter case, the accented letter
        // included, which SQLite's own NOCASE would not fold.
        ExamDate exam = anExam(writer == 0 ? "Otra" : "OPOSICIÓN",
                               {QStringLiteral("Historia.pre"), QStringLiteral("Física.pre")});
        return recordExamDate(db, exam, replaced);
    };
    QCOMPARE(write() & 0xff, SQLITE_CONSTRAINT);
    QCOMPARE(number(db, count.constData()), rows);
    std::vector<ExamDate> exams;
    QCOMPARE(examDates(db, exams), SQLITE_DONE);
    QCOMPARE(exams.size(), size_t(1));
    // The new exams also carry Física.pre, so this single topic is the earlier exam's.
    QCOMPARE(exams[0].topics, QStringList{QStringLiteral("Historia.pre")});
    QCOMPARE(number(db, "SELECT count(*) FROM exam_questions"), 1);

    QCOMPARE(db.exec("DROP TRIGGER second_row_fails"), SQLITE_OK);
    // The same write now goes through. SQLite refuses a BEGIN inside an open transaction, so one
    // left behind by the failure would show here.
    QCOMPARE(write(), SQLITE_OK);
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWrittenTopics)
#include "test_written_topics.moc"
