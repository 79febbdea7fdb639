// The study journal: the rows a real session writes through the program's main window, the
// identity of a question, the change that editing records, and every way the journal can
// fail without the session noticing: an older journal migrated, a newer one left alone, a
// damaged one set aside, a folder that cannot be written, a journal locked by another
// program, a full disk.
#include "harness.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "journal/question_identity.h"
#include "journal/study_journal.h"
#include "resources/catalogue.h"
#include "topics/regpre.h"
#include "window/text_box.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sqlite3.h>

#include <optional>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

// 17 dic 2026, 10:30:00 in Madrid (UTC+1).
constexpr qint64 Start = Q_INT64_C(1797499800000);
constexpr int Madrid = 60;
const QString Topic = QStringLiteral("Tema.pre");

// The answers as "kind|record|chosen|position|answer_ms|topic", in the order recorded.
const char AnswersSql[] =
    "SELECT a.kind, a.record, a.chosen, a.position, a.answer_ms, t.file_name FROM answers a "
    "JOIN topics t ON t.id = a.topic ORDER BY a.id";
// The sessions as "kind|topic|ended|end_reason" (ended: 1 when it has an end).
const char SessionsSql[] = "SELECT s.kind, t.file_name, s.ended_ms IS NOT NULL, s.end_reason "
                           "FROM sessions s JOIN topics t ON t.id = s.topic ORDER BY s.id";

// The bytes of a file; empty when it cannot be read.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row of `sql` on the journal at `path`, read with the test's own SQL, its columns joined
// by "|" (NULL as "-").
QStringList sqlRows(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // A "file:" name is a URI: "?immutable=1" reads the file alone, without its -wal.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + path};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return {QStringLiteral("error: ") + error};
    }
    QStringList out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells << (sqlite3_column_type(stmt, c) == SQLITE_NULL
                          ? QStringLiteral("-")
                          : QString::fromUtf8(
                                reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
        out << cells.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

qint64 sqlNumber(const QString& path, const char* sql) {
    const QStringList r = sqlRows(path, sql);
    bool ok = false;
    const qint64 v = r.value(0).toLongLong(&ok);
    return ok ? v : -1;
}

void execSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// `journal` on the test's clock, its words for the user collected in `warnings`.
void heard(StudyJournal& journal, FakeJournalClock& clock, QStringList& warnings) {
    journal.setClock(&clock);
    journal.setWarningSink([&warnings](const QString& text) { warnings << text; });
}

// The journal's words for the user, collected; and its clock, set by the test.
struct Journal {
    explicit Journal(Harness& h) : h(h), journal(h.program->journal()) {
        journal.setClock(&clock);
        journal.setWarningSink([this](const QString& text) { warnings << text; });
    }
    QString path() const { return journal.path(); }
    Harness& h;
    StudyJournal& journal;
    FakeJournalClock clock{Start, Madrid};
    QStringList warnings;
};

void expectChooser(Harness& h, const QString& topic) {
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(topic));
}

void expectFeedback(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmMB"), user::pressKey(Qt::Key_Return));
}

void expectEnd(Harness& h) {
    h.prompter.expectDialog(QStringLiteral("FrmStp"), user::pressKey(Qt::Key_Escape));
}

void clickBox(Harness& h, int index) {
    QTest::mouseClick(h.main->TxbRe[index]->viewport(), Qt::LeftButton);
}

void pressEsc(Harness& h) {
    h.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.main));
    QTest::keyClick(h.main->TxbPe, Qt::Key_Escape);
}

// What a session did, as the student and the chart see it: the prompts, the sounds, the
// counts and the failures. A failing journal must leave all of it as a sound one does.
QString sessionTrace(Harness& h) {
    QStringList t;
    for (const ScriptedPrompter::Shown& s : h.prompter.log())
        t << QStringLiteral("prompt %1 %2").arg(int(s.kind)).arg(s.text);
    for (const QString& c : h.sound.calls)
        t << QStringLiteral("sound ") + QString(c).remove(h.arch.RutaApp);
    t << QStringLiteral("NuSac %1 NuFal %2 RepFal %3 IndFal %4 Modo %5")
             .arg(h.arch.NuSac)
             .arg(h.arch.NuFal)
             .arg(h.main->Ses.RepFal)
             .arg(h.main->Ses.IndFal)
             .arg(h.main->Modo);
    QStringList failed;
    for (int i = 1; i <= h.arch.NuFal; ++i)
        failed << QString::number(h.main->Ses.fallada(i));
    t << QStringLiteral("Falladas ") + failed.join(QLatin1Char(','));
    t << QStringLiteral("topic opens %1, open now %2").arg(h.files.opens).arg(h.files.openNow);
    return t.join(QLatin1Char('\n'));
}

// The session every failure case runs: a topic of three questions with the right answer
// at positions 1, 2 and 3, each answered with the top box (right, first wrong, second
// wrong), 1.5 s after it shows; `afterStart` runs once the first question is on screen.
void standardSession(Harness& h, Journal& j, const std::function<void()>& afterStart = {}) {
    h.random.queuePosition(1);
    h.random.queuePosition(2);
    h.random.queuePosition(3);
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    if (afterStart)
        afterStart();
    for (int i = 0; i < 3; ++i) {
        j.clock.advance(1500);
        expectFeedback(h);
        if (i == 2)
            expectEnd(h);
        clickBox(h, 0);
    }
}

const QStringList StandardAnswers = {"1|1|0|1|1500|Tema.pre", "1|2|1|1|1500|Tema.pre",
                                     "1|3|2|1|1500|Tema.pre"};

// A version-1 journal as the first layout wrote it: the topic's name in every row.
void writeVersion1(const QString& path) {
    execSql(path, R"sql(
PRAGMA journal_mode = WAL;
PRAGMA application_id = 1416786806;
PRAGMA user_version = 1;
CREATE TABLE sessions(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, topic TEXT NOT NULL,
  started_ms INTEGER NOT NULL, utc_offset_min INTEGER NOT NULL, ended_ms INTEGER,
  end_reason INTEGER);
CREATE TABLE answers(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL, session INTEGER NOT NULL, kind INTEGER NOT NULL,
  topic TEXT NOT NULL, record INTEGER NOT NULL, question INTEGER NOT NULL,
  chosen INTEGER NOT NULL, position INTEGER NOT NULL, answer_ms INTEGER NOT NULL);
INSERT INTO sessions VALUES (1, 1, 'Historia.pre', 1797300000000, 60, 1797300060000, 2);
INSERT INTO sessions VALUES (2, 2, 'Historia.pre', 1797300100000, 60, 1797300160000, 1);
INSERT INTO sessions VALUES (3, 1, 'Tema.pre', 1797400000000, 60, NULL, NULL);
INSERT INTO answers VALUES (1, 1797300010000, 60, 1, 1, 'Historia.pre', 1, 11, 0, 2, 4100);
INSERT INTO answers VALUES (2, 1797300020000, 60, 1, 1, 'Historia.pre', 2, 22, 1, 3, 5200);
INSERT INTO answers VALUES (3, 1797300110000, 60, 2, 2, 'Historia.pre', 2, 22, 0, 1, 2300);
INSERT INTO answers VALUES (4, 1797400010000, 60, 3, 1, 'Tema.pre', 1, 33, 2, 1, 900);
)sql");
}

enum class Fault {
    ReadOnlyFolder,
    Locked,
    Newer,
    NotSqlite,
    DamagedPage,
    DamagedUnderTheSession,
    FullDisk,
    FullDiskAtTheFirstStart,
};

// Fills the disk of `file`'s folder with it.
void fillDisk(const QString& file) {
    QFile filler(file);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

// A sound journal of `answers` answers in `path`, its -wal file moved into it.
void writeJournalOf(const QString& path, int answers) {
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, path, JournalAccess::Record, 1000).state),
             int(JournalOpening::Ready));
    QCOMPARE(db.exec("BEGIN;"
                     "INSERT INTO topics(file_name) VALUES ('Viejo.pre');"
                     "INSERT INTO sessions(kind, topic, started_ms, utc_offset_min) "
                     "VALUES (1, 1, 1797000000000, 60);"),
             SQLITE_OK);
    SqliteStatement insert;
    QCOMPARE(db.prepare("INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, "
                        "record, question, chosen, position, answer_ms) "
                        "VALUES (?1, 60, 1, 1, 1, ?2, ?3, ?2 % 3, 1 + ?2 % 3, 1000)",
                        insert),
             SQLITE_OK);
    for (int i = 1; i <= answers; ++i) {
        insert.bind(1, 1797000000000 + i * 1000);
        insert.bind(2, i);
        insert.bind(3, qint64((Q_UINT64_C(0x9E3779B97F4A7C15) * quint64(i)) >> 1));
        QCOMPARE(insert.run(), SQLITE_DONE);
    }
    insert = SqliteStatement();
    QCOMPARE(db.exec("COMMIT"), SQLITE_OK);
    db.close(); // the last connection moves the -wal file into the journal
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT
  private slots:
    void identityOfAQuestion_data();
    void identityOfAQuestion();
    void identityIgnoresTheWrongAnswers();
    void rowsOfARealSession_data();
    void rowsOfARealSession();
    void anAnswerIsInTheJournalBeforeItsFeedbackShows_data();
    void anAnswerIsInTheJournalBeforeItsFeedbackShows();
    void theJournalIsMadeOnFirstUseOnly();
    void editingRecordsTheIdentityChange();
    void theHistoryFollowsAnEditedQuestion();
    void olderJournalIsMigrated();
    void aNewJournalHasTheLayoutOfAMigratedOne();
    void failureNeverTouchesTheSession_data();
    void failureNeverTouchesTheSession();
    void aSetAsideNameIsNeverReused();
    void aJournalNotOursKeepsItsBytes_data();
    void aJournalNotOursKeepsItsBytes();
    void aBrokenMigrationChangesNothing();
    void theConnectionWritesWithoutAFlush_data();
    void theConnectionWritesWithoutAFlush();
    void aDamagedJournalGoesAsideWithItsWal();
    void theFileAloneHoldsASessionOnceItEnds_data();
    void theFileAloneHoldsASessionOnceItEnds();
    void aKilledProgramsWalIsReadBack_data();
    void aKilledProgramsWalIsReadBack();
    void aWalOfAnotherJournalIsNeverRead_data();
    void aWalOfAnotherJournalIsNeverRead();
    void aWalWithoutItsJournalGoesAsideWithIt_data();
    void aWalWithoutItsJournalGoesAsideWithIt();
    void aFileTheUserMayNotUseIsSaidSo_data();
    void aFileTheUserMayNotUseIsSaidSo();
    void theProgramsEndClosesTheJournal_data();
    void theProgramsEndClosesTheJournal();
};

void TestJournal::identityOfAQuestion_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("right");
    QTest::addColumn<qint64>("identity");
    // From tests/journal/identity_vectors.py (Python's hashlib).
    auto row = [](const char* q, const char* r, qint64 id) {
        QTest::addRow("%s", q) << QString::fromUtf8(q) << QString::fromUtf8(r) << id;
    };
    row("Pregunta 1", "Correcta 1", Q_INT64_C(8964956022302692986));
    row("¿Cuál es la capital de Perú?", "Lima", Q_INT64_C(1525757843611363312));
    row("", "", Q_INT64_C(8080529637430798288));
    row("Línea uno\r\nLínea dos", "Sí", Q_INT64_C(4747664175107827621));
}

void TestJournal::identityOfAQuestion() {
    QFETCH(QString, question);
    QFETCH(QString, right);
    QFETCH(qint64, identity);
    RegPre reg;
    reg.set(question, right, QStringLiteral("Falsa uno"), QStringLiteral("Falsa dos"));
    QCOMPARE(questionIdentity(reg), identity);
    // From the bytes of the record as a topic file holds them, too.
    QCOMPARE(questionIdentity(reg.toBytes()), identity);
    // A short record reads as a read of the topic file gives it: padded with spaces.
    if (question.isEmpty() && right.isEmpty())
        QCOMPARE(questionIdentity(QByteArray()), identity);
}

void TestJournal::identityIgnoresTheWrongAnswers() {
    RegPre a, b, c;
    a.set(QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("x"), QStringLiteral("y"));
    b.set(QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("otra"), QStringLiteral("más"));
    c.set(QStringLiteral("P"), QStringLiteral("R "), QStringLiteral("x"), QStringLiteral("y"));
    QCOMPARE(questionIdentity(a), questionIdentity(b));
    // A trailing space is padding either way; a letter case is not.
    QCOMPARE(questionIdentity(a), questionIdentity(c));
    RegPre d = a;
    d.TexPre = RegPre::fixed(QStringLiteral("p"));
    QVERIFY(questionIdentity(a) != questionIdentity(d));
    RegPre e = a;
    e.ResCor = RegPre::fixed(QStringLiteral("r"));
    QVERIFY(questionIdentity(a) != questionIdentity(e));
}

void TestJournal::rowsOfARealSession_data() {
    // `steps`: "p<N>" queues the right answer at position N for the next draw, "b<N>" answers
    // with box N (0 top; F-keys for "f<N>"), "esc" leaves, "rep" starts a repetition, "ses"
    // a session; "end" expects the end dialog with the next answer.
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("answers");  // kind|record|chosen|position
    QTest::addColumn<QStringList>("sessions"); // kind|ended|end_reason

    QTest::newRow("right answers to the end")
        << 2 << QStringList{"p1", "p3", "ses", "b0", "end", "b2"}
        << QStringList{"1|1|0|1", "1|2|0|3"} << QStringList{"1|1|1"};
    QTest::newRow("wrong answers name the field chosen and its box")
        << 3 << QStringList{"p1", "p2", "p3", "ses", "b1", "f1", "end", "b1"}
        << QStringList{"1|1|1|2", "1|2|0|2", "1|3|1|2"} << QStringList{"1|1|1"};
    QTest::newRow("position 3 puts the second wrong answer on top")
        << 1 << QStringList{"p3", "ses", "end", "b0"} << QStringList{"1|1|2|1"}
        << QStringList{"1|1|1"};
    QTest::newRow("Esc part-way keeps the answers and the end")
        << 5 << QStringList{"p1", "p1", "ses", "b1", "b0", "esc"}
        << QStringList{"1|1|1|2", "1|2|0|1"} << QStringList{"1|1|2"};
    QTest::newRow("left before any answer")
        << 5 << QStringList{"ses", "esc"} << QStringList{} << QStringList{"1|1|2"};
    QTest::newRow("a topic without questions")
        << 0 << QStringList{"ses-empty"} << QStringList{} << QStringList{"1|1|1"};
    QTest::newRow("repetition of the failures")
        << 3 << QStringList{"p1", "p1", "p1", "ses", "b1", "b0",  "end",
                            "b2", "p2", "p3", "rep", "b1", "end", "b0"}
        << QStringList{"1|1|1|2", "1|2|0|1", "1|3|2|3", "2|1|0|2", "2|3|2|1"}
        << QStringList{"1|1|1", "2|1|1"};
    QTest::newRow("repetition left with Esc")
        << 2 << QStringList{"p1", "p1", "ses", "b1", "end", "b1", "p1", "rep", "b0", "esc"}
        << QStringList{"1|1|1|2", "1|2|1|2", "2|1|0|1"} << QStringList{"1|1|1", "2|1|2"};
    QTest::newRow("two sessions in a row")
        << 1 << QStringList{"p2", "ses", "end", "b1", "p1", "ses", "end", "b2"}
        << QStringList{"1|1|0|2", "1|1|2|3"} << QStringList{"1|1|1", "1|1|1"};
}

void TestJournal::rowsOfARealSession() {
    QFETCH(int, questions);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, sessions);
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    h.folder.writeNumberedTopic(Topic, questions);
    bool endNext = false;
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('p'))) {
            h.random.queuePosition(step.mid(1).toInt());
        } else if (step == QLatin1String("ses") || step == QLatin1String("ses-empty")) {
            expectChooser(h, Topic);
            if (step == QLatin1String("ses-empty"))
                expectEnd(h);
            h.main->MenSes->trigger();
        } else if (step == QLatin1String("rep")) {
            h.main->MenRepFal->trigger();
        } else if (step == QLatin1String("end")) {
            endNext = true;
        } else if (step == QLatin1String("esc")) {
            pressEsc(h);
        } else {
            j.clock.advance(2000);
            expectFeedback(h);
            if (endNext)
                expectEnd(h);
            endNext = false;
            const int box = step.mid(1).toInt();
            if (step.startsWith(QLatin1Char('f')))
                QTest::keyClick(h.main->TxbPe, Qt::Key(Qt::Key_F2 + box));
            else
                clickBox(h, box);
        }
        QCOMPARE(h.prompter.verify(), QString());
    }
    QCOMPARE(h.main->Modo, int(ModoInactivo));
    QCOMPARE(j.warnings, QStringList());
    QStringList got;
    for (const QString& row : sqlRows(j.path(), AnswersSql))
        got << row.section(QLatin1Char('|'), 0, 3);
    QCOMPARE(got, answers);
    QCOMPARE(
        sqlRows(j.path(), SessionsSql).replaceInStrings(QStringLiteral("|Tema.pre"), QString()),
        sessions);
    // Every answer names the topic, its question's identity, the time from the question
    // shown (the clock moved 2 s) and the moment in UTC with the offset.
    const QStringList details = sqlRows(
        j.path(), "SELECT DISTINCT t.file_name, a.answer_ms, a.utc_offset_min FROM answers a "
                  "JOIN topics t ON t.id = a.topic");
    if (!answers.isEmpty())
        QCOMPARE(details, QStringList{"Tema.pre|2000|60"});
    int n = 0;
    for (const QString& row : sqlRows(j.path(), "SELECT record, question, time_ms FROM answers "
                                                "ORDER BY id")) {
        ++n;
        const QStringList cells = row.split(QLatin1Char('|'));
        const Question q = numberedQuestion(cells[0].toInt());
        RegPre reg;
        reg.set(q[0], q[1], q[2], q[3]);
        QCOMPARE(cells[1].toLongLong(), questionIdentity(reg));
        QVERIFY(cells[2].toLongLong() > Start && cells[2].toLongLong() <= j.clock.now);
    }
    QCOMPARE(n, answers.size());
    QFileInfo info(j.path());
    QCOMPARE(info.permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
}

void TestJournal::anAnswerIsInTheJournalBeforeItsFeedbackShows_data() {
    QTest::addColumn<int>("rightAt"); // the box of the right answer; the top box is clicked
    QTest::newRow("right answer") << 1;
    QTest::newRow("wrong answer") << 3;
}

namespace {

// Another program holds the journal from before the answer until 200 ms after the feedback
// receives its Show event (an application's filter sees it before the dialog's own), so the
// answer's write cannot be over any earlier. Then, as the feedback's window is about to go
// on screen (its QWindow's Show, after the dialog's), the journal is read as a second
// program would: a program that showed the feedback without waiting for the write gets
// there well inside those 200 ms.
class FeedbackWatch : public QObject {
  public:
    FeedbackWatch(sqlite3* holder, const QString& journal) : holder_(holder), journal_(journal) {
        qApp->installEventFilter(this);
    }
    ~FeedbackWatch() override {
        if (releaser_.joinable())
            releaser_.join();
        else
            release(holder_);
    }
    std::optional<QStringList> seenAsItGoesOnScreen;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        if (watched->objectName() == QLatin1String("FrmMB") && !releaser_.joinable()) {
            feedback_ = qobject_cast<QWidget*>(watched);
            releaser_ = std::thread([holder = holder_] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                release(holder);
            });
        } else if (feedback_ && feedback_->windowHandle() == watched) {
            seenAsItGoesOnScreen = sqlRows(journal_, AnswersSql);
        }
        return false;
    }

  private:
    static void release(sqlite3* holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    sqlite3* holder_;
    QString journal_;
    QPointer<QWidget> feedback_;
    std::thread releaser_;
};

} // namespace

void TestJournal::anAnswerIsInTheJournalBeforeItsFeedbackShows() {
    QFETCH(int, rightAt);
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    // The write waits for the other program as long as it takes.
    j.journal.setBusyTimeout(600000);
    h.folder.writeNumberedTopic(Topic, 3);
    h.random.queuePosition(rightAt);
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    QCOMPARE(h.prompter.verify(), QString());

    sqlite3* holder = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(j.path()).constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    FeedbackWatch watch(holder, j.path());
    QStringList seenWithTheFeedback;
    h.prompter.expectDialog(
        QStringLiteral("FrmMB"),
        user::inspect([&](QDialog&) { seenWithTheFeedback = sqlRows(j.path(), AnswersSql); },
                      user::pressKey(Qt::Key_Return)));
    j.clock.advance(2000);
    clickBox(h, 0);
    QCOMPARE(h.prompter.verify(), QString());
    const QString chosen = rightAt == 1 ? QStringLiteral("0") : QStringLiteral("2");
    const QStringList answer{"1|1|" + chosen + "|1|2000|Tema.pre"};
    QVERIFY2(watch.seenAsItGoesOnScreen, "the feedback never went on screen");
    QCOMPARE(*watch.seenAsItGoesOnScreen, answer);
    QCOMPARE(seenWithTheFeedback, answer);
    QCOMPARE(j.warnings, QStringList());
    pressEsc(h);
    QCOMPARE(sqlRows(j.path(), AnswersSql), answer);
}

void TestJournal::theJournalIsMadeOnFirstUseOnly() {
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    h.folder.writeNumberedTopic(Topic, 2);
    // Start-up, the chart's refusal and a cancelled chooser make no journal.
    QVERIFY(!QFile::exists(j.path()));
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::pressKey(Qt::Key_Escape));
    h.main->MenSes->trigger();
    QVERIFY(!QFile::exists(j.path()));
    // An edit with no journal to follow makes none either.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(Topic));
    h.main->MenModPre->trigger();
    h.main->TxbPe->setText(QStringLiteral("Otra pregunta"));
    h.prompter.expectMessage(QStringLiteral("¿Guardar pregunta?"), MsgButtons::YesNo,
                             MsgIcon::Question, MsgAnswer::Yes);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());
    QVERIFY(!QFile::exists(j.path()));
    pressEsc(h);
    // The first session makes it, mode 600, and the topic chooser does not list it.
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    QVERIFY(QFile::exists(j.path()));
    QCOMPARE(QFileInfo(j.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
    pressEsc(h);
    QStringList listed;
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"),
                            user::inspect(
                                [&listed](QDialog& d) {
                                    auto* list =
                                        d.findChild<QListWidget*>(QStringLiteral("CuadList"));
                                    QVERIFY(list);
                                    for (int i = 0; i < list->count(); ++i)
                                        listed << list->item(i)->text();
                                },
                                user::pressKey(Qt::Key_Escape)));
    h.main->MenSes->trigger();
    QCOMPARE(listed, QStringList{Topic});
    QVERIFY(QFile::exists(j.path() + QStringLiteral("-wal")));
    // A complete backup copies the topic alone, not the journal nor its -wal and -shm files.
    QTemporaryDir drive;
    qputenv("TRASVELO_UNIDAD_A", QFile::encodeName(drive.path()));
    h.prompter.expectInput(msg(44), QStringLiteral("A"));
    h.prompter.expectMessage(msg(15), MsgButtons::OkCancel, MsgIcon::Information);
    h.main->MenCopTot->trigger();
    qunsetenv("TRASVELO_UNIDAD_A");
    QCOMPARE(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Topic});
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(j.warnings, QStringList());
}

void TestJournal::editingRecordsTheIdentityChange() {
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    h.folder.writeNumberedTopic(Topic, 3);
    h.random.fallback = 0.0;
    // A session makes the journal.
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    pressEsc(h);

    // Record 1: the question changes; record 2: only a wrong answer; record 3: the right one.
    h.prompter.expectDialog(QStringLiteral("FrmCuadroLista"), user::chooseEntry(Topic));
    h.main->MenModPre->trigger();
    const QString save = QStringLiteral("¿Guardar pregunta?");
    h.main->TxbPe->setText(QStringLiteral("Pregunta uno"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    j.clock.advance(60000);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    h.main->TxbRe[1]->setText(QStringLiteral("Otra falsa"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    h.main->TxbRe[0]->setText(QStringLiteral("Correcta tres"));
    h.prompter.expectMessage(save, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    expectEnd(h);
    j.clock.advance(60000);
    QTest::mouseClick(h.main->CmdSeguir, Qt::LeftButton);
    QCOMPARE(h.prompter.verify(), QString());

    auto identity = [](const QString& q, const QString& r) {
        RegPre reg;
        reg.set(q, r, QString(), QString());
        return QString::number(questionIdentity(reg));
    };
    QCOMPARE(sqlRows(j.path(), "SELECT c.time_ms, c.utc_offset_min, t.file_name, c.record, "
                               "c.old_question, c.new_question FROM identity_changes c "
                               "JOIN topics t ON t.id = c.topic ORDER BY c.id"),
             QStringList({QStringLiteral("%1|60|Tema.pre|1|%2|%3")
                              .arg(Start + 60000)
                              .arg(identity("Pregunta 1", "Correcta 1"),
                                   identity("Pregunta uno", "Correcta 1")),
                          QStringLiteral("%1|60|Tema.pre|3|%2|%3")
                              .arg(Start + 120000)
                              .arg(identity("Pregunta 3", "Correcta 3"),
                                   identity("Pregunta 3", "Correcta tres"))}));
    QCOMPARE(j.warnings, QStringList());
}

void TestJournal::theHistoryFollowsAnEditedQuestion() {
    // Question A is answered, edited into B, answered as B; later another question is edited
    // into A's old text and answered. A's first answer is B's; the last A answer is its own.
    const QuestionIdentity A = 101, B = 202, C = 303;
    const std::vector<JournalIdentityChange> changes = {
        {Start + 100, 60, 1, 1, A, B},
        {Start + 300, 60, 1, 2, C, A},
        {Start + 500, 60, 1, 1, B, C}, // and back again: B becomes C
    };
    const IdentityResolver resolve(changes);
    QCOMPARE(resolve.current(A, Start), C);       // A → B → C
    QCOMPARE(resolve.current(B, Start + 200), C); // B → C
    QCOMPARE(resolve.current(C, Start + 200), A); // C → A at 300; A's own change came before
    QCOMPARE(resolve.current(A, Start + 400), A); // the other question's A: no later change
    QCOMPARE(resolve.current(C, Start + 600), C);
    QCOMPARE(resolve.current(404, Start), QuestionIdentity(404));
    // A loop of changes ends.
    const IdentityResolver loop({{Start + 1, 60, 1, 1, A, B}, {Start + 2, 60, 1, 1, B, A}});
    QCOMPARE(loop.current(A, Start), A);
    QCOMPARE(loop.current(B, Start), A);
}

void TestJournal::olderJournalIsMigrated() {
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    h.folder.writeNumberedTopic(Topic, 3);
    writeVersion1(j.path());
    if (QTest::currentTestFailed())
        return;
    standardSession(h, j);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(j.warnings, QStringList());
    QCOMPARE(sqlNumber(j.path(), "PRAGMA user_version"), qint64(JournalSchemaVersion));
    // The old rows, with their topics now by name in the table of topics, then the new ones.
    QCOMPARE(sqlRows(j.path(), "SELECT id, file_name FROM topics ORDER BY id"),
             QStringList({"1|Historia.pre", "2|Tema.pre"}));
    QCOMPARE(sqlRows(j.path(), "SELECT a.id, a.time_ms, a.session, a.kind, t.file_name, a.record, "
                               "a.question, a.chosen, a.position, a.answer_ms FROM answers a "
                               "JOIN topics t ON t.id = a.topic WHERE a.id <= 4 ORDER BY a.id"),
             QStringList({"1|1797300010000|1|1|Historia.pre|1|11|0|2|4100",
                          "2|1797300020000|1|1|Historia.pre|2|22|1|3|5200",
                          "3|1797300110000|2|2|Historia.pre|2|22|0|1|2300",
                          "4|1797400010000|3|1|Tema.pre|1|33|2|1|900"}));
    QCOMPARE(sqlRows(j.path(), SessionsSql),
             QStringList(
                 {"1|Historia.pre|1|2", "2|Historia.pre|1|1", "1|Tema.pre|0|-", "1|Tema.pre|1|1"}));
    QCOMPARE(sqlRows(j.path(), AnswersSql).mid(4), StandardAnswers);
    QCOMPARE(sqlNumber(j.path(), "SELECT count(*) FROM sqlite_master WHERE name LIKE '%v1'"), 0);
    QCOMPARE(sqlRows(j.path(), "PRAGMA integrity_check"), QStringList{"ok"});
    // The reader finds the same.
    JournalReader reader;
    QCOMPARE(int(reader.open(j.path()).state), int(JournalOpening::Ready));
    std::vector<JournalAnswer> answers;
    QCOMPARE(reader.answersTo(22, answers), SQLITE_DONE);
    QCOMPARE(int(answers.size()), 2);
    QCOMPARE(answers[1].kind, StudyKind::Repetition);
}

void TestJournal::aNewJournalHasTheLayoutOfAMigratedOne() {
    // The layout is written once: a journal made now and one of the first layout migrated are
    // the same, table for table, index for index, and of the same version.
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("nuevo.sqlite"));
    const QString migrated = dir.filePath(QStringLiteral("viejo.sqlite"));
    writeVersion1(migrated);
    for (const QString& path : {made, migrated}) {
        SqliteDatabase db;
        QCOMPARE(int(openJournal(db, path, JournalAccess::Record, 1000).state),
                 int(JournalOpening::Ready));
    }
    const char Layout[] = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    QCOMPARE(sqlRows(made, Layout), sqlRows(migrated, Layout));
    QCOMPARE(
        sqlRows(made, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
        QStringList({"answers", "exam_events", "exam_questions", "exam_sittings", "exam_topics",
                     "exams", "fsrs_fits", "gaps", "identity_changes", "sessions", "sitting_topics",
                     "topics", "wal_generation", "written_questions", "written_topics"}));
    for (const QString& path : {made, migrated}) {
        QCOMPARE(sqlNumber(path, "PRAGMA user_version"), qint64(JournalSchemaVersion));
        QCOMPARE(sqlNumber(path, "PRAGMA application_id"), JournalApplicationId);
        QCOMPARE(sqlRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
    }
}

void TestJournal::failureNeverTouchesTheSession_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("warning");     // the words said once on standard error
    QTest::addColumn<QStringList>("answers"); // what the journal holds after the session
    // The gap the next session records: "from|reason", from "start" (the first session's
    // start), "first" (its first answer) or "-" (everything before); the reason's beginning.
    QTest::addColumn<QString>("gap");
    QTest::addColumn<QString>("setAside"); // the name the damaged journal is set aside under

    QTest::newRow("read-only folder")
        << int(Fault::ReadOnlyFolder)
        << "las respuestas de esta sesión no se guardan en el historial de estudio %1: su "
           "carpeta no admite escritura"
        << QStringList() << QStringLiteral("start|su carpeta no admite escritura") << QString();
    QTest::newRow("locked by another program")
        << int(Fault::Locked)
        << "desde esta respuesta, las de esta sesión no se guardan en el historial de estudio "
           "%1: otro programa lo tiene bloqueado desde hace más de 200 ms"
        << QStringList()
        << QStringLiteral("first|otro programa lo tiene bloqueado desde hace "
                          "más de 200 ms")
        << QString();
    QTest::newRow("newer version")
        << int(Fault::Newer)
        << QStringLiteral("las respuestas de esta sesión no se guardan en el historial de "
                          "estudio %1: es de una versión más nueva de Trasvelo (esquema %2; "
                          "esta versión conoce hasta el %3)")
               .arg(QStringLiteral("%1"), QString::number(JournalSchemaVersion + 1),
                    QString::number(JournalSchemaVersion))
        << QStringList() << QString() << QString();
    QTest::newRow("not an SQLite file")
        << int(Fault::NotSqlite)
        << "el historial de estudio %1 está dañado (no es un archivo de SQLite); se ha apartado "
           "como "
           "historial.sqlite.dañado-20261217-103000 y se empieza uno nuevo"
        << StandardAnswers
        << QStringLiteral("-|el historial anterior estaba dañado y se apartó como "
                          "historial.sqlite.dañado-20261217-103000")
        << QStringLiteral("historial.sqlite.dañado-20261217-103000");
    // Set aside at the first answer, 1.5 s later.
    QTest::newRow("damaged page found by the check")
        << int(Fault::DamagedPage)
        << "el historial de estudio %1 está dañado (la comprobación de SQLite encuentra: *); se "
           "ha apartado como "
           "historial.sqlite.dañado-20261217-103001 y se empieza uno nuevo"
        << StandardAnswers
        << QStringLiteral("-|el historial anterior estaba dañado y se apartó como "
                          "historial.sqlite.dañado-20261217-103001")
        << QStringLiteral("historial.sqlite.dañado-20261217-103001");
    // Checked sound at the start; then the pages of the answers go bad under the session,
    // and the first answer's write is what finds it.
    QTest::newRow("damaged page found by the answer's write")
        << int(Fault::DamagedUnderTheSession)
        << "el historial de estudio %1 está dañado (SQLite lo encuentra dañado: *); se ha "
           "apartado como historial.sqlite.dañado-20261217-103001 y se empieza uno nuevo"
        << StandardAnswers
        << QStringLiteral("-|el historial anterior estaba dañado y se apartó como "
                          "historial.sqlite.dañado-20261217-103001")
        << QStringLiteral("historial.sqlite.dañado-20261217-103001");
    QTest::newRow("full disk")
        << int(Fault::FullDisk)
        << "desde esta respuesta, las de esta sesión no se guardan en el historial de estudio "
           "%1: el disco está lleno"
        << QStringList() << QStringLiteral("first|el disco está lleno") << QString();
    // Nothing of the journal is left half made: no empty file, no -wal or -shm file.
    QTest::newRow("full disk at the first start")
        << int(Fault::FullDiskAtTheFirstStart)
        << "las respuestas de esta sesión no se guardan en el historial de estudio %1: el "
           "disco está lleno"
        << QStringList() << QStringLiteral("start|el disco está lleno") << QString();
}

void TestJournal::failureNeverTouchesTheSession() {
    QFETCH(int, fault);
    QFETCH(QString, warning);
    QFETCH(QStringList, answers);
    QFETCH(QString, gap);
    QFETCH(QString, setAside);

    // The same session on a sound journal: what the student sees and the chart keeps.
    QString expectedTrace;
    {
        Harness h;
        QVERIFY(h.start());
        Journal j(h);
        h.folder.writeNumberedTopic(Topic, 3);
        standardSession(h, j);
        QCOMPARE(h.prompter.verify(), QString());
        expectedTrace = sessionTrace(h);
        QCOMPARE(sqlRows(j.path(), AnswersSql), StandardAnswers);
    }

    Harness h;
    std::optional<TestMount> mount(std::in_place);
    QVERIFY(h.start());
    Journal j(h);
    j.journal.setBusyTimeout(200);
    const QString path = j.path();
    const QString folder = h.arch.RutaApp;
    h.folder.writeNumberedTopic(Topic, 3);
    QByteArray before;
    sqlite3* holder = nullptr;
    std::function<void()> afterStart;
    switch (Fault(fault)) {
    case Fault::ReadOnlyFolder:
        if (::geteuid() == 0) {
            if (!mount->readOnlyOver(folder))
                QSKIP(NoMountHere);
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        break;
    case Fault::Locked:
        // Another program holds the journal in a write transaction of its own once the
        // session has started.
        afterStart = [&] {
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &holder), SQLITE_OK);
            QCOMPARE(sqlite3_exec(holder,
                                  "BEGIN IMMEDIATE; INSERT INTO topics(file_name) "
                                  "VALUES ('Otro.pre')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        };
        break;
    case Fault::Newer: {
        const QByteArray newer = "PRAGMA application_id = 1416786806; PRAGMA user_version = " +
                                 QByteArray::number(JournalSchemaVersion + 1) +
                                 "; CREATE TABLE futuro(x)";
        execSql(path, newer.constData());
    }
        before = h.folder.readBytes(JournalFileName);
        break;
    case Fault::NotSqlite:
        before = QByteArray("Esto no es un historial.\n").repeated(300);
        h.folder.writeBytes(JournalFileName, before);
        break;
    case Fault::DamagedPage: {
        writeJournalOf(path, 3000);
        if (QTest::currentTestFailed())
            return;
        // A page in the middle of the file becomes garbage.
        QByteArray bytes = h.folder.readBytes(JournalFileName);
        const qsizetype pages = bytes.size() / 4096;
        QVERIFY(pages > 20);
        bytes.replace((pages / 2) * 4096, 4096, QByteArray(4096, '\xA5'));
        h.folder.writeBytes(JournalFileName, bytes);
        before = bytes;
        // The check runs beside the session; the test lets it end before the first answer.
        afterStart = [&] { j.journal.waitForUpkeep(); };
        break;
    }
    case Fault::DamagedUnderTheSession:
        writeJournalOf(path, 3000);
        if (QTest::currentTestFailed())
            return;
        afterStart = [&] {
            j.journal.waitForUpkeep();
            // The first page of the answers and of each of their indexes becomes garbage;
            // the session's start read none of them.
            const QStringList roots =
                sqlRows(path, "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'answers'");
            QCOMPARE(roots.size(), 3);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            for (const QString& root : roots) {
                QVERIFY(file.seek((root.toLongLong() - 1) * 4096));
                QCOMPARE(file.write(QByteArray(4096, '\xA5')), 4096);
            }
            file.close();
            before = h.folder.readBytes(JournalFileName);
        };
        break;
    case Fault::FullDisk:
        if (!mount->smallMedium(folder, 512))
            QSKIP(NoMountHere);
        h.folder.writeNumberedTopic(Topic, 3);
        // Once the session has started, and its -wal file is as small as it gets (SQLite
        // writes again over the space of a -wal file all of which is in the journal), the
        // disk fills up.
        afterStart = [&] {
            j.journal.waitForUpkeep();
            execSql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
            QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
            fillDisk(h.folder.file(QStringLiteral("relleno")));
        };
        break;
    case Fault::FullDiskAtTheFirstStart:
        if (!mount->smallMedium(folder, 512))
            QSKIP(NoMountHere);
        h.folder.writeNumberedTopic(Topic, 3);
        fillDisk(h.folder.file(QStringLiteral("relleno")));
        break;
    }

    standardSession(h, j, afterStart);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(sessionTrace(h), expectedTrace);
    // Said once, however many answers were not recorded.
    QCOMPARE(j.warnings.size(), 1);
    const QString expected = warning.arg(path);
    if (expected.contains(QLatin1Char('*'))) {
        QVERIFY2(j.warnings.first().startsWith(expected.section(QLatin1Char('*'), 0, 0)) &&
                     j.warnings.first().endsWith(expected.section(QLatin1Char('*'), 1)),
                 qPrintable(j.warnings.first()));
    } else {
        QVERIFY2(j.warnings.first().startsWith(expected), qPrintable(j.warnings.first()));
    }

    // The fault goes; the next session is recorded, with the gap of what may be missing.
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    if (Fault(fault) == Fault::ReadOnlyFolder) {
        if (::geteuid() != 0)
            QVERIFY(QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        else
            mount.reset(); // unmounted
        QVERIFY(!QFile::exists(path));
    }
    if (Fault(fault) == Fault::FullDiskAtTheFirstStart)
        QCOMPARE(QDir(folder).entryList({QStringLiteral("historial*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    if (Fault(fault) == Fault::FullDisk || Fault(fault) == Fault::FullDiskAtTheFirstStart)
        h.folder.remove(QStringLiteral("relleno"));
    if (Fault(fault) == Fault::Newer) {
        QCOMPARE(h.folder.readBytes(JournalFileName), before);
        return; // nothing is ever written into a newer program's journal
    }
    QCOMPARE(QFile::exists(path) ? sqlRows(path, AnswersSql) : QStringList(), answers);
    if (!setAside.isEmpty()) {
        const QString& name = setAside;
        QCOMPARE(h.folder.readBytes(name), before);
        // Its -wal and -shm files, when it had them, went with it under its name.
        QStringList kept =
            QDir(folder).entryList({QStringLiteral("historial*")}, QDir::Files, QDir::Name);
        kept = kept.filter(QStringLiteral("dañado"));
        QCOMPARE(kept.value(0), name);
        for (const QString& other : kept.mid(1))
            QVERIFY2(other == name + QStringLiteral("-shm") ||
                         other == name + QStringLiteral("-wal"),
                     qPrintable(other));
    }
    j.clock.advance(3600000);
    const qint64 recovered = j.clock.now;
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    pressEsc(h);
    QCOMPARE(h.prompter.verify(), QString());
    QCOMPARE(j.warnings.size(), 1);
    const QStringList gaps =
        sqlRows(path, "SELECT ifnull(from_ms, '-'), to_ms, utc_offset_min, reason FROM gaps");
    if (gap.isEmpty()) {
        QCOMPARE(gaps, QStringList());
        return;
    }
    QCOMPARE(gaps.size(), 1);
    const QStringList cells = gaps.first().split(QLatin1Char('|'));
    const QString from = gap.section(QLatin1Char('|'), 0, 0);
    const qint64 setAsideAt = Start; // the first session's start, when the damage was met
    QCOMPARE(cells[0], from == QLatin1String("start")   ? QString::number(Start)
                       : from == QLatin1String("first") ? QString::number(Start + 1500)
                                                        : QStringLiteral("-"));
    QCOMPARE(cells[1].toLongLong(), from == QLatin1String("-") ? cells[1].toLongLong() : recovered);
    if (from == QLatin1String("-"))
        QVERIFY(cells[1].toLongLong() >= setAsideAt && cells[1].toLongLong() <= Start + 1500);
    QCOMPARE(cells[2], QStringLiteral("60"));
    QVERIFY2(cells[3].startsWith(gap.section(QLatin1Char('|'), 1)), qPrintable(cells[3]));
}

void TestJournal::aJournalNotOursKeepsItsBytes_data() {
    QTest::addColumn<QByteArray>("stamp");
    QTest::addColumn<int>("state");
    QTest::newRow("a newer program's journal")
        << QByteArray("PRAGMA application_id = " + QByteArray::number(JournalApplicationId) +
                      "; PRAGMA user_version = " + QByteArray::number(JournalSchemaVersion + 1) +
                      ";")
        << int(JournalOpening::Newer);
    QTest::newRow("another program's database")
        << QByteArray("PRAGMA application_id = 7; PRAGMA user_version = 1;")
        << int(JournalOpening::Damaged);
}

// A file the journal does not take, left in WAL mode by its program with rows still in its
// -wal file: looking into it writes nothing into it, not even the checkpoint SQLite does when
// its last connection closes.
void TestJournal::aJournalNotOursKeepsItsBytes() {
    QFETCH(QByteArray, stamp);
    QFETCH(int, state);
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    const QByteArray sql = "PRAGMA journal_mode = WAL; CREATE TABLE t(x); INSERT INTO t VALUES "
                           "('su fila'); " +
                           stamp;
    QCOMPARE(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(other);
    const QByteArray file = bytesOf(path);
    const QByteArray wal = bytesOf(path + "-wal");
    QVERIFY(!wal.isEmpty());

    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, path, JournalAccess::Record, 100).state), state);
    QCOMPARE(bytesOf(path), file);
    QCOMPARE(bytesOf(path + "-wal"), wal);
}

void TestJournal::aSetAsideNameIsNeverReused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    for (int i = 0; i < 3; ++i) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("dañado ") + QByteArray::number(i));
        f.close();
        QString error;
        const QString name = setAsideDamagedJournal(path, Start, Madrid, &error);
        QCOMPARE(error, QString());
        QCOMPARE(name, QStringLiteral("historial.sqlite.dañado-20261217-103000") +
                           (i == 0 ? QString() : QStringLiteral("-%1").arg(i + 1)));
        QFile kept(dir.filePath(name));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("dañado ") + QByteArray::number(i));
    }
    QVERIFY(!QFile::exists(path));
}

void TestJournal::aBrokenMigrationChangesNothing() {
    // A version-1 row the new layout refuses (a kind that is neither session nor repetition)
    // stops the migration: the whole of it is rolled back and the file stays at version 1.
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    writeVersion1(path);
    execSql(path, "INSERT INTO answers VALUES (5, 1797400020000, 60, 3, 7, 'Tema.pre', 2, 44, "
                  "0, 1, 800)");
    SqliteDatabase db;
    const JournalOpening o = openJournal(db, path, JournalAccess::Record, 1000);
    QCOMPARE(int(o.state), int(JournalOpening::Failed));
    QVERIFY2(o.detail.contains(QStringLiteral("CHECK")), qPrintable(o.detail));
    QCOMPARE(sqlNumber(path, "PRAGMA user_version"), 1);
    QCOMPARE(sqlNumber(path, "SELECT count(*) FROM answers"), 5);
    QCOMPARE(sqlNumber(path, "SELECT count(*) FROM sqlite_master WHERE name = 'topics'"), 0);
}

void TestJournal::theConnectionWritesWithoutAFlush_data() {
    QTest::addColumn<QString>("journal"); // "new", "existing" or "version 1"
    QTest::addColumn<int>("access");
    QTest::newRow("made by the program") << "new" << int(JournalAccess::Record);
    QTest::newRow("found by the program") << "existing" << int(JournalAccess::Record);
    QTest::newRow("migrated by the program") << "version 1" << int(JournalAccess::Record);
    QTest::newRow("read by a report") << "existing" << int(JournalAccess::Read);
}

// An answer is one append to the -wal file and no flush (synchronous=NORMAL in WAL mode):
// FULL would flush every answer, OFF would not even flush the checkpoints.
void TestJournal::theConnectionWritesWithoutAFlush() {
    QFETCH(QString, journal);
    QFETCH(int, access);
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    if (journal == QLatin1String("existing"))
        writeJournalOf(path, 3);
    else if (journal == QLatin1String("version 1"))
        writeVersion1(path);
    if (QTest::currentTestFailed())
        return;
    SqliteDatabase db;
    QCOMPARE(int(openJournal(db, path, JournalAccess(access), 1000).state),
             int(JournalOpening::Ready));
    qint64 synchronous = -1;
    QCOMPARE(db.queryInt("PRAGMA synchronous", synchronous), SQLITE_OK);
    QCOMPARE(synchronous, qint64(1)); // NORMAL
    SqliteStatement mode;
    QCOMPARE(db.prepare("PRAGMA journal_mode", mode), SQLITE_OK);
    QCOMPARE(mode.step(), SQLITE_ROW);
    QCOMPARE(mode.text(0), QStringLiteral("wal"));
}

// The answers since the last checkpoint are in the -wal file only: a damaged journal goes aside
// with it, under the name SQLite looks for beside the file set aside, and that file, opened by
// itself, still holds them. Nothing of either is changed.
void TestJournal::aDamagedJournalGoesAsideWithItsWal() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    StudyJournal journal(folder);
    FakeJournalClock clock(Start, Madrid);
    QStringList warnings;
    heard(journal, clock, warnings);
    const QString path = journal.path();
    writeJournalOf(path, 3000);
    if (QTest::currentTestFailed())
        return;
    // Five answers more, left in the -wal file as a killed program leaves them.
    {
        SqliteDatabase killed;
        QCOMPARE(int(openJournal(killed, path, JournalAccess::Record, 1000).state),
                 int(JournalOpening::Ready));
        QCOMPARE(killed.exec("WITH RECURSIVE n(i) AS (SELECT 3001 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < 3005) INSERT INTO answers SELECT i, 1797000000000 + i, "
                             "60, 1, 1, 1, i, i, 0, 1, 900 FROM n"),
                 SQLITE_OK);
        killed.keepOutOfTheFileOnClose();
    }
    QCOMPARE(
        sqlNumber(QStringLiteral("file:%1?immutable=1").arg(path), "SELECT count(*) FROM answers"),
        3000);
    // The root page of an index, which the five answers did not change, becomes garbage.
    const qint64 root =
        sqlNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'answers_by_session'");
    QVERIFY(root > 1);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((root - 1) * 4096));
        QCOMPARE(file.write(QByteArray(4096, '\xA5')), 4096);
    }
    const QByteArray main = bytesOf(path);
    const QByteArray wal = bytesOf(path + QStringLiteral("-wal"));
    QVERIFY(wal.size() > 4096);

    // A session left before any answer: its end asks for a checkpoint, which never goes into
    // a journal the check found damaged.
    journal.beginSession(StudyKind::Session, Topic);
    journal.waitForUpkeep();
    journal.endSession(SessionEnd::Left);
    journal.waitForUpkeep();
    QCOMPARE(bytesOf(path), main);
    QCOMPARE(warnings, QStringList());
    // The next session's start sets it aside.
    clock.advance(1500);
    journal.beginSession(StudyKind::Session, Topic);
    journal.recordAnswer(1, 42, ChosenAnswer::Right, 1, 1500);
    journal.endSession(SessionEnd::Finished);
    QCOMPARE(warnings.size(), 1);
    const QString name = QStringLiteral("historial.sqlite.dañado-20261217-103001");
    QVERIFY2(warnings.first().contains(QStringLiteral("se ha apartado como ") + name),
             qPrintable(warnings.first()));
    const QString aside = dir.filePath(name);
    QCOMPARE(bytesOf(aside), main);
    // (the first session's row went in at its start, before the check had found the damage)
    QVERIFY(bytesOf(aside + QStringLiteral("-wal")).startsWith(wal));
    QCOMPARE(sqlNumber(aside, "SELECT count(*) FROM answers WHERE id > 3000"), 5);
    QCOMPARE(sqlRows(path, AnswersSql), QStringList{"1|1|0|1|1500|Tema.pre"});
}

void TestJournal::theFileAloneHoldsASessionOnceItEnds_data() {
    QTest::addColumn<int>("before"); // answers in the journal before the session; -1: none
    QTest::newRow("a new journal") << -1;
    QTest::newRow("an existing journal") << 10;
}

// The checkpoint at a session's end moves its answers from the -wal file into the journal
// itself, flushed: read alone, as a power cut would leave it, the file holds every answer.
void TestJournal::theFileAloneHoldsASessionOnceItEnds() {
    QFETCH(int, before);
    QTemporaryDir dir;
    const QString folder = dir.path(); // the journal keeps a reference to it, as to RutaApp
    StudyJournal journal(folder);
    FakeJournalClock clock(Start, Madrid);
    QStringList warnings;
    heard(journal, clock, warnings);
    if (before >= 0) {
        writeJournalOf(journal.path(), before);
        if (QTest::currentTestFailed())
            return;
    }
    const QString alone = QStringLiteral("file:%1?immutable=1").arg(journal.path());
    for (int session = 1; session <= 2; ++session) {
        journal.beginSession(StudyKind::Session, Topic);
        for (int record = 1; record <= 3; ++record) {
            clock.advance(1500);
            journal.recordAnswer(record, record, ChosenAnswer::Right, 1, 1500);
            journal.settleAnswer();
        }
        journal.endSession(SessionEnd::Finished);
        journal.waitForUpkeep();
        QCOMPARE(sqlNumber(alone, "SELECT count(*) FROM answers"), qMax(before, 0) + 3 * session);
        QCOMPARE(sqlNumber(alone, "SELECT count(*) FROM sessions WHERE ended_ms IS NOT NULL"),
                 qint64(session));
    }
    QCOMPARE(warnings, QStringList());
}

namespace {

// The journal's file and its -wal file as they are now, copied into `folder`: what a program
// killed at this moment leaves (the -shm file is only an index, made again from the -wal file).
void copyAsKilled(const QString& journal, const QString& folder) {
    QVERIFY(QDir().mkpath(folder));
    for (const QString& ending : {QString(), QStringLiteral("-wal")}) {
        QFile::remove(folder + QLatin1Char('/') + JournalFileName + ending);
        if (QFile::exists(journal + ending))
            QVERIFY(QFile::copy(journal + ending,
                                folder + QLatin1Char('/') + JournalFileName + ending));
    }
}

// A session of `answers` answers on `journal`, the clock moving 1.5 s an answer.
void studySession(StudyJournal& journal, FakeJournalClock& clock, int answers, bool end = true) {
    journal.beginSession(StudyKind::Session, Topic);
    for (int record = 1; record <= answers; ++record) {
        clock.advance(1500);
        journal.recordAnswer(record, 100 + record, ChosenAnswer::Right, 1, 1500);
        journal.settleAnswer();
    }
    if (end)
        journal.endSession(SessionEnd::Finished);
}

} // namespace

void TestJournal::aKilledProgramsWalIsReadBack_data() {
    QTest::addColumn<int>("before");   // answers in the journal before the run; -1: none
    QTest::addColumn<int>("sessions"); // ended, of 1 answer each, before the last one
    QTest::addColumn<int>("answers");  // of the last session, not ended, when it is killed
    QTest::newRow("at its first answer, on a journal it made") << -1 << 0 << 1;
    // The -wal file made new in this run: the journal does not know its salts yet.
    QTest::newRow("at its first answer, on a journal closed as it should be") << 5 << 0 << 1;
    // A checkpoint, then the -wal file started over: the journal knows the one before.
    QTest::newRow("after a session's end and an answer") << 5 << 1 << 1;
    QTest::newRow("right after a session's end") << 5 << 1 << 0;
    // The journal recorded each one before its checkpoint.
    QTest::newRow("after twenty sessions") << 5 << 20 << 2;
    QTest::newRow("past a checkpoint every 256 answers") << 5 << 0 << 300;
}

// The -wal file that a killed program leaves is the journal's own: the next start reads it
// back, whichever -wal file of the run it was.
void TestJournal::aKilledProgramsWalIsReadBack() {
    QFETCH(int, before);
    QFETCH(int, sessions);
    QFETCH(int, answers);
    QTemporaryDir dir;
    QTemporaryDir after;
    const QString folder = dir.path();
    const QString afterFolder = after.path();
    FakeJournalClock clock(Start, Madrid);
    QStringList warnings;
    StudyJournal journal(folder);
    heard(journal, clock, warnings);
    if (before >= 0) {
        writeJournalOf(journal.path(), before);
        if (QTest::currentTestFailed())
            return;
    }
    for (int i = 0; i < sessions; ++i) {
        studySession(journal, clock, 1);
        journal.waitForUpkeep();
    }
    studySession(journal, clock, answers, false);
    journal.waitForUpkeep();
    copyAsKilled(journal.path(), afterFolder);
    if (QTest::currentTestFailed())
        return;
    const int all = qMax(before, 0) + sessions + answers;
    const QString copy = afterFolder + QLatin1Char('/') + JournalFileName;
    // The file alone lacks the answers since the last checkpoint.
    const qint64 inTheFile =
        qMax<qint64>(0, sqlNumber(QStringLiteral("file:%1?immutable=1").arg(copy),
                                  "SELECT count(*) FROM answers"));
    if (answers > 0)
        QVERIFY2(inTheFile < all, qPrintable(QString::number(inTheFile)));
    else
        QCOMPARE(inTheFile, all);

    StudyJournal next(afterFolder);
    heard(next, clock, warnings);
    clock.advance(60000);
    studySession(next, clock, 1);
    next.close();
    QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    QCOMPARE(warnings, QStringList());
    QCOMPARE(sqlNumber(copy, "SELECT count(*) FROM answers"), all + 1);
    QCOMPARE(sqlRows(copy, "SELECT count(*) FROM gaps"), QStringList{"0"});
}

void TestJournal::aWalOfAnotherJournalIsNeverRead_data() {
    QTest::addColumn<bool>("killed"); // the journal's own program was killed, leaving a -wal
    QTest::newRow("beside a journal closed as it should be") << false;
    QTest::newRow("over a killed program's own") << true;
}

// A -wal file copied from another journal beside this one (another computer's, a backup's)
// is never read into it: a report refuses it, the program sets it aside under a name SQLite
// pairs with its own journal's file, and the journal goes on as it was.
void TestJournal::aWalOfAnotherJournalIsNeverRead() {
    QFETCH(bool, killed);
    QTemporaryDir mine;
    QTemporaryDir others;
    const QString folder = mine.path();
    const QString otherFolder = others.path();
    FakeJournalClock clock(Start, Madrid);
    QStringList warnings;
    // The other journal: 40 answers, 30 of them in its -wal file.
    {
        StudyJournal other(otherFolder);
        heard(other, clock, warnings);
        studySession(other, clock, 10);
        other.waitForUpkeep();
        studySession(other, clock, 30, false);
        copyAsKilled(other.path(), otherFolder + QStringLiteral("/muerto"));
    }
    // This one: 5 answers, 2 in its -wal file if its program was killed.
    const QString path = folder + QLatin1Char('/') + JournalFileName;
    {
        StudyJournal journal(folder);
        heard(journal, clock, warnings);
        studySession(journal, clock, 3);
        journal.waitForUpkeep();
        studySession(journal, clock, 2, false);
        if (killed)
            copyAsKilled(path, folder + QStringLiteral("/muerto"));
    }
    if (killed) {
        for (const QString& ending : {QString(), QStringLiteral("-wal")}) {
            QFile::remove(path + ending);
            QVERIFY(QFile::rename(folder + QStringLiteral("/muerto/") + JournalFileName + ending,
                                  path + ending));
        }
        QCOMPARE(sqlNumber(path, "SELECT count(*) FROM answers"), 5); // with its own -wal
    }
    const int ownInTheFile = killed ? 3 : 5;
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    const qint64 lastOwnAnswer = sqlNumber(QStringLiteral("file:%1?immutable=1").arg(path),
                                           "SELECT max(time_ms) FROM answers");
    const QString otherWal = otherFolder + QStringLiteral("/muerto/") + JournalFileName + "-wal";
    QVERIFY(QFile::copy(otherWal, path + QStringLiteral("-wal")));
    const QByteArray file = bytesOf(path);
    const QByteArray wal = bytesOf(otherWal);
    QCOMPARE(warnings, QStringList());

    // A report reads nothing of it, and touches nothing.
    {
        JournalReader reader;
        const JournalOpening o = reader.open(path);
        QCOMPARE(int(o.state), int(JournalOpening::Failed));
        QVERIFY(o.foreignWal);
        QCOMPARE(journalFailureReason(o, 5000),
                 QStringLiteral("su archivo -wal es de otro historial, y el programa lo apartará "
                                "sin leerlo"));
    }
    QCOMPARE(bytesOf(path), file);
    QCOMPARE(bytesOf(path + QStringLiteral("-wal")), wal);

    // The program sets it aside and goes on with the journal as it was.
    clock.now = Start + 3600000; // 11:30 in Madrid
    StudyJournal journal(folder);
    heard(journal, clock, warnings);
    studySession(journal, clock, 1);
    journal.close();
    const QString aside = QStringLiteral("historial.sqlite.ajeno-20261217-113000");
    QCOMPARE(warnings,
             QStringList{QStringLiteral("el archivo %1-wal no es del historial de estudio %1 (es "
                                        "de otro historial); se ha apartado como %2-wal sin "
                                        "leerlo, y el historial sigue sin él")
                             .arg(path, aside)});
    QCOMPARE(bytesOf(folder + QLatin1Char('/') + aside + QStringLiteral("-wal")), wal);
    QCOMPARE(sqlNumber(path, "SELECT count(*) FROM answers"), ownInTheFile + 1);
    QCOMPARE(sqlRows(path, "SELECT from_ms, to_ms, reason FROM gaps"),
             QStringList{QStringLiteral("%1|%2|el archivo -wal junto al historial era de otro "
                                        "historial y se apartó como %3-wal")
                             .arg(lastOwnAnswer)
                             .arg(Start + 3600000)
                             .arg(aside)});
    // With its own journal's file under the name it was set aside for, it reads as that
    // journal: nothing of it was lost.
    QVERIFY(QFile::copy(otherFolder + QStringLiteral("/muerto/") + JournalFileName,
                        folder + QLatin1Char('/') + aside));
    QCOMPARE(sqlNumber(folder + QLatin1Char('/') + aside, "SELECT count(*) FROM answers"), 40);
}

void TestJournal::aWalWithoutItsJournalGoesAsideWithIt_data() {
    QTest::addColumn<bool>("emptied"); // the journal's file emptied, rather than gone
    QTest::newRow("the journal's file emptied") << true;
    QTest::newRow("the journal's file gone") << false;
}

// A first run's -wal file holds every answer of it. Left without its journal's file, or
// beside an empty one, SQLite would delete it as it opens the journal: it goes aside as
// damaged instead, said once, its bytes kept, and a new journal starts.
void TestJournal::aWalWithoutItsJournalGoesAsideWithIt() {
    QFETCH(bool, emptied);
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString path = folder + QLatin1Char('/') + JournalFileName;
    FakeJournalClock clock(Start, Madrid);
    QStringList warnings;
    {
        StudyJournal first(folder);
        first.setClock(&clock);
        studySession(first, clock, 5, false);
        copyAsKilled(path, folder + QStringLiteral("/muerto"));
    }
    QFile::remove(path + QStringLiteral("-shm"));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(folder + QStringLiteral("/muerto/") + JournalFileName + "-wal",
                          path + QStringLiteral("-wal")));
    if (emptied)
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    const QByteArray wal = bytesOf(path + QStringLiteral("-wal"));
    QVERIFY(wal.size() > 4096);
    {
        // A report says what is wrong and touches nothing.
        JournalReader reader;
        const JournalOpening o = reader.open(path);
        QCOMPARE(int(o.state), int(emptied ? JournalOpening::Damaged : JournalOpening::Missing));
        QCOMPARE(bytesOf(path + QStringLiteral("-wal")), wal);
    }

    clock.now = Start + 3600000;
    StudyJournal journal(folder);
    heard(journal, clock, warnings);
    studySession(journal, clock, 1);
    journal.close();
    const QString aside = QStringLiteral("historial.sqlite.dañado-20261217-113000");
    QCOMPARE(warnings,
             QStringList{QStringLiteral("el historial de estudio %1 está dañado (%2); se ha "
                                        "apartado como %3 y se empieza uno nuevo")
                             .arg(path,
                                  emptied ? QStringLiteral("el archivo está vacío y su -wal no")
                                          : QStringLiteral("falta el archivo y queda su -wal"),
                                  aside)});
    QCOMPARE(bytesOf(folder + QLatin1Char('/') + aside + QStringLiteral("-wal")), wal);
    QCOMPARE(QFile::exists(folder + QLatin1Char('/') + aside), emptied);
    QCOMPARE(sqlNumber(path, "SELECT count(*) FROM answers"), 1);
    QCOMPARE(sqlRows(path, "SELECT from_ms IS NULL, reason FROM gaps"),
             QStringList{QStringLiteral("1|el historial anterior estaba dañado y se apartó como ") +
                         aside});
}

void TestJournal::aFileTheUserMayNotUseIsSaidSo_data() {
    QTest::addColumn<bool>("othersFile"); // the administrator's, rather than the user's own
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("reason"); // "": opened
    const int record = int(JournalAccess::Record);
    QTest::newRow("the user's own, mode 000")
        << false << 0000 << record << "el archivo no se puede leer (sus permisos son ---------)";
    QTest::newRow("the user's own, read-only")
        << false << 0444 << record << "el archivo no admite escritura (sus permisos son r--r--r--)";
    QTest::newRow("the user's own, read-only, for a report")
        << false << 0444 << int(JournalAccess::Read) << "";
    QTest::newRow("another user's, mode 600")
        << true << 0600 << record
        << "el archivo no se puede leer (es de otro usuario, root, y sus permisos son rw-------)";
    QTest::newRow("another user's, mode 644")
        << true << 0644 << record
        << "el archivo no admite escritura (es de otro usuario, root, y sus permisos son "
           "rw-r--r--)";
}

// A journal's file that the user may not read, or write to record in it, in a folder the user
// can write: said as it is, the file and why, and never touched.
void TestJournal::aFileTheUserMayNotUseIsSaidSo() {
    QFETCH(bool, othersFile);
    QFETCH(int, mode);
    QFETCH(int, access);
    QFETCH(QString, reason);
    const bool administrator = ::geteuid() == 0;
    if (othersFile && !administrator)
        QSKIP("a file of another user needs the administrator to make it");
    QTemporaryDir dir;
    const QString path = dir.filePath(JournalFileName);
    writeJournalOf(path, 3);
    if (QTest::currentTestFailed())
        return;
    const QByteArray before = bytesOf(path);
    // The administrator reads any file: the journal is opened by a user, "nobody", in a child
    // process that takes that user's identity.
    const passwd* nobody = administrator ? ::getpwnam("nobody") : nullptr;
    if (administrator) {
        QVERIFY(nobody);
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), nobody->pw_uid, nobody->pw_gid),
                 0);
        if (!othersFile)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid),
                     0);
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const auto open = [&path, access] {
        SqliteDatabase db;
        const JournalOpening o = openJournal(db, path, JournalAccess(access), 200);
        return o.state == JournalOpening::Ready ? QString() : journalFailureReason(o, 200);
    };
    QString said;
    if (!administrator) {
        said = open();
    } else {
        int pipe[2];
        QCOMPARE(::pipe(pipe), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(pipe[0]);
            const bool user = ::setgroups(0, nullptr) == 0 &&
                              ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
                              ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
            const QByteArray text = user ? open().toUtf8() : QByteArray("setresuid failed");
            [[maybe_unused]] const ssize_t written = ::write(pipe[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(pipe[1]);
        QByteArray text;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        ::close(pipe[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        said = QString::fromUtf8(text);
    }
    QCOMPARE(said, reason);
    QCOMPARE(bytesOf(path), before);
}

void TestJournal::theProgramsEndClosesTheJournal_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("sessions"); // kind|ended|end_reason
    // The window's close box (Alt+F4) in the middle of a session: its end, as Esc records it.
    QTest::newRow("the close box during a session") << "close" << QStringList{"1|1|2"};
    QTest::newRow("the close box during a repetition")
        << "close repetition" << QStringList{"1|1|1", "2|1|2"};
    QTest::newRow("the close box after a session") << "esc close" << QStringList{"1|1|2"};
    // Esc with nothing under way, and "Salir" of the menu: the program's exit command.
    QTest::newRow("Esc after a session") << "esc esc" << QStringList{"1|1|2"};
    QTest::newRow("Salir after a session") << "esc salir" << QStringList{"1|1|2"};
}

// However the program ends, the session under way ends in the journal (left, as with Esc),
// and the journal is closed: its -wal file, all of it in the journal, is gone.
void TestJournal::theProgramsEndClosesTheJournal() {
    QFETCH(QString, how);
    QFETCH(QStringList, sessions);
    Harness h;
    QVERIFY(h.start());
    Journal j(h);
    h.folder.writeNumberedTopic(Topic, 3);
    h.random.queuePosition(1);
    h.random.queuePosition(1);
    expectChooser(h, Topic);
    h.main->MenSes->trigger();
    j.clock.advance(1500);
    expectFeedback(h);
    clickBox(h, 0);
    if (how.contains(QLatin1String("repetition"))) {
        // A wrong answer, the end of the session, and its repetition.
        h.random.queuePosition(2);
        j.clock.advance(1500);
        expectFeedback(h);
        clickBox(h, 0);
        h.random.queuePosition(3);
        j.clock.advance(1500);
        expectFeedback(h);
        expectEnd(h);
        clickBox(h, 0);
        h.random.queuePosition(1);
        h.main->MenRepFal->trigger();
    }
    QCOMPARE(h.prompter.verify(), QString());
    j.clock.advance(1500);
    for (const QString& step : how.split(QLatin1Char(' '))) {
        if (step == QLatin1String("esc"))
            pressEsc(h);
        else if (step == QLatin1String("close"))
            QVERIFY(h.main->close());
        else if (step == QLatin1String("salir"))
            h.main->MenS->trigger();
    }
    QCOMPARE(h.ender.ends, 1);
    const bool walLeft = QFile::exists(j.path() + QStringLiteral("-wal"));
    QCOMPARE(
        sqlRows(j.path(), SessionsSql).replaceInStrings(QStringLiteral("|Tema.pre"), QString()),
        sessions);
    QCOMPARE(sqlNumber(j.path(), "SELECT max(ended_ms) FROM sessions"), j.clock.now);
    QVERIFY(!walLeft);
    QCOMPARE(j.warnings, QStringList());
}

QTEST_MAIN(TestJournal)
#include "test_journal.moc"
