// trasvelo-temario repaso and simulacro as a user runs them: the real executable on real
// topics and a journal written by the program's own journal code at times the test fixes.
// Which questions today's review takes and in what order, the texts copied byte for byte,
// the topics the companion writes replaced only while they are its own, and --abrir starting
// Trasvelo with the review's session.
#include "harness.h"
#include "temario_run.h"

#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "journal/study_journal.h"
#include "journal/wal_file.h"
#include "topics/regpre.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace trasvelo;
using namespace trasvelo::testing;

namespace {

constexpr qint64 DayMs = 86400000;
// 17 dic 2026, 10:30 in Madrid (UTC+1): the day the review is made for.
constexpr qint64 Today = Q_INT64_C(1797499800000);
constexpr int Madrid = 60;
const QString TodayText = QStringLiteral("2026-12-17");
const QString Review = QStringLiteral("Repaso de hoy.pre");
const QString Exam = QStringLiteral("Simulacro.pre");

// Question `n` of a topic whose questions begin with `prefix`.
QByteArray question(const QString& prefix, int n) {
    const QString s = QString::number(n);
    return record(prefix + QStringLiteral(" ") + s, QStringLiteral("Correcta ") + s,
                  QStringLiteral("Falsa uno ") + s, QStringLiteral("Falsa dos ") + s);
}

QByteArray topicOf(const QString& prefix, int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += question(prefix, i);
    return bytes;
}

// The study journal of a folder, written as the program writes it, at the test's times.
class TestJournal {
  public:
    explicit TestJournal(const QString& folder) : folder_(folder), journal_(folder_) {
        journal_.setClock(&clock_);
        journal_.setWarningSink([](const QString& text) { qWarning("%s", qPrintable(text)); });
    }
    ~TestJournal() { journal_.waitForUpkeep(); }

    // An answer to `record` of `topic` (whose bytes are `bytes`) `daysAgo` days before today,
    // in a session of its own.
    void answer(const QString& topic, int record, const QByteArray& bytes, bool right,
                int daysAgo) {
        clock_.now = Today - qint64(daysAgo) * DayMs;
        journal_.beginSession(StudyKind::Session, topic);
        journal_.recordAnswer(record, questionIdentity(bytes),
                              right ? ChosenAnswer::Right : ChosenAnswer::FirstWrong, 1, 3000);
        journal_.endSession(SessionEnd::Finished);
    }
    // Editing changed the texts of `record` of `topic` `daysAgo` days before today.
    void edit(const QString& topic, int record, const QByteArray& before, const QByteArray& after,
              int daysAgo) {
        clock_.now = Today - qint64(daysAgo) * DayMs;
        journal_.recordIdentityChange(topic, record, questionIdentity(before),
                                      questionIdentity(after));
    }

  private:
    QString folder_;
    FakeJournalClock clock_{Today, Madrid};
    StudyJournal journal_;
};

TemarioRun repaso(const ProgramFolder& folder, const QStringList& more = {}) {
    return runTemario(QStringList{QStringLiteral("repaso"), QStringLiteral("--carpeta"),
                                  folder.path(), QStringLiteral("--fecha"), TodayText} +
                          more,
                      folder.path());
}

TemarioRun simulacro(const ProgramFolder& folder, const QStringList& more) {
    return runTemario(
        QStringList{QStringLiteral("simulacro"), QStringLiteral("--carpeta"), folder.path()} + more,
        folder.path());
}

// The records of a topic file, each as its question's text.
QStringList questionsOf(const QByteArray& topic) {
    QStringList out;
    for (qsizetype i = 0; i + RegPre::RecordLength <= topic.size(); i += RegPre::RecordLength)
        out << trimTrailingSpaces(RegPre::fromBytes(topic.mid(i, RegPre::RecordLength)).TexPre);
    return out;
}

// A folder with the topics and the journal of the review's choice:
//   Historia.pre, 8 questions; H8 was "Historia vieja 8" until it was edited 8 days ago;
//   Ciencia.pre, 4 questions;
//   answers of questions of Viejo.pre (since renamed Historia.pre) and Borrado.pre (deleted).
void writeStudiedFolder(const ProgramFolder& folder) {
    const QByteArray historia = topicOf(QStringLiteral("Historia"), 8);
    folder.writeBytes(QStringLiteral("Historia.pre"), historia);
    folder.writeBytes(QStringLiteral("Ciencia.pre"), topicOf(QStringLiteral("Ciencia"), 4));
    const auto h = [](int n) { return question(QStringLiteral("Historia"), n); };
    TestJournal j(folder.path());
    // H1: right on two days: far out (FSRS gives 11 days).
    j.answer("Historia.pre", 1, h(1), true, 10);
    j.answer("Historia.pre", 1, h(1), true, 8);
    // H2: right once, 10 days ago, in the topic's old name: due 8 days ago.
    j.answer("Viejo.pre", 3, h(2), true, 10);
    // H3: wrong 3 days ago: due 2 days ago, and barely remembered.
    j.answer("Historia.pre", 3, h(3), false, 3);
    // H4: right yesterday: due tomorrow.
    j.answer("Historia.pre", 4, h(4), true, 1);
    // H5: wrong, then right once the next day (luck, maybe): due 3 days ago.
    j.answer("Historia.pre", 5, h(5), false, 6);
    j.answer("Historia.pre", 5, h(5), true, 5);
    // H6: right once, 4 days ago: due 2 days ago, better remembered than H3.
    j.answer("Historia.pre", 6, h(6), true, 4);
    // H7: answered only tomorrow, after the day of the review: never answered for it.
    j.answer("Historia.pre", 7, h(7), true, -1);
    // H8: its old text right 9 days ago (due 7 days ago), then edited: its history follows.
    const QByteArray old8 = question(QStringLiteral("Historia vieja"), 8);
    j.answer("Historia.pre", 8, old8, true, 9);
    j.edit("Historia.pre", 8, old8, h(8), 8);
    // C1: right yesterday.
    j.answer("Ciencia.pre", 1, question(QStringLiteral("Ciencia"), 1), true, 1);
    // Two questions of a topic since deleted: due 3 days ago, and nowhere to be found.
    j.answer("Borrado.pre", 1, question(QStringLiteral("Borrada"), 1), false, 4);
    j.answer("Borrado.pre", 2, question(QStringLiteral("Borrada"), 2), false, 4);
}

// The companion copied into the folder with a stand-in for Trasvelo beside it, which writes
// down the arguments it was started with into the file "started". Returns the companion.
QString companionWithStandIn(const ProgramFolder& folder) {
    const QString companion = folder.file(QStringLiteral("trasvelo-temario"));
    QFile::copy(temarioExecutable(), companion);
    folder.writeBytes(QStringLiteral("trasvelo"),
                      "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done "
                      "> \"$(dirname \"$0\")/started.tmp\"\n"
                      "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
    QFile::setPermissions(folder.file(QStringLiteral("trasvelo")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return companion;
}

// A private D-Bus session bus (Debian's dbus-daemon), with or without a stand-in for the
// desktop's notification service on it that writes down each notification
// (fake_notifications.py).
class PrivateBus {
  public:
    explicit PrivateBus(bool notifications) {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForStarted(10000))
            for (int waited = 0; address_.isEmpty() && waited < 100; ++waited) {
                daemon_.waitForReadyRead(100);
                address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
            }
        if (!notifications || address_.isEmpty())
            return;
        service_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(TRASVELO_FAKE_NOTIFICATIONS), address_, record()});
        for (int waited = 0; !ready_ && waited < 100; ++waited) {
            service_.waitForReadyRead(100);
            ready_ = service_.readAll().contains("ready");
        }
    }
    ~PrivateBus() {
        for (QProcess* p : {&service_, &daemon_}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    // "" when the bus did not start; the service's stand-in, when asked for, is ready then.
    QString address() const {
        return ready_ || service_.program().isEmpty() ? address_ : QString();
    }
    // The notifications shown, one JSON object a line.
    QString record() const { return dir_.filePath(QStringLiteral("notificaciones")); }
    QString serviceErrors() { return QString::fromUtf8(service_.readAllStandardError()); }

  private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess service_;
    QString address_;
    bool ready_ = false;
};

} // namespace

class TestReview : public QObject {
    Q_OBJECT
  private slots:
    void reviewTakesFirstTheDueQuestionsThatGainMost_data();
    void reviewTakesFirstTheDueQuestionsThatGainMost();
    void theReviewSessionsAnswersUpdateTheSameQuestions();
    void reviewSchedulesByTheFittedParameters_data();
    void reviewSchedulesByTheFittedParameters();
    void ownTopicsAreReplacedOnlyWhileTheyAreTheCompanions_data();
    void ownTopicsAreReplacedOnlyWhileTheyAreTheCompanions();
    void nothingDueRemovesOnlyTheCompanionsOwnReview_data();
    void nothingDueRemovesOnlyTheCompanionsOwnReview();
    void openStartsTrasveloWithTheReviewsSession();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void mockExamDrawIsRepeatableAndWithoutRepetition();
    void topicsNamedByPath_data();
    void topicsNamedByPath();
    void mockExamTakesEachTopicInProportion_data();
    void mockExamTakesEachTopicInProportion();
    void aDamagedJournalIsNeverWritten_data();
    void aDamagedJournalIsNeverWritten();
    void openFromTheLauncherSaysItInANotification_data();
    void openFromTheLauncherSaysItInANotification();
    void examsAreRecordedListedAndRemoved();
    void theReviewPreparesAnExam_data();
    void theReviewPreparesAnExam();
    void theScoreToExpect();
};

void TestReview::reviewTakesFirstTheDueQuestionsThatGainMost_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("out");
    const QString missing =
        QStringLiteral("trasvelo-temario: 2 preguntas que tocaban hoy ya no están en ningún "
                       "temario de la carpeta y se dejan fuera (se respondieron por última vez "
                       "en Borrado.pre)\n");
    QTest::addColumn<QString>("err");
    // By the recalls a review today saves in a week: H2 (right once 10 days ago), H8 (right
    // once 9 days ago, as its old text), H3 (wrong 3 days ago), H6 (right 4 days ago), H5
    // (wrong, then right 5 days ago); the deleted ones (wrong 4 days ago) between H8 and H3.
    // Then the new ones of the topics named, in their order. Topics named: the due ones are
    // theirs too (the deleted topic's are not missed).
    QTest::newRow("due, then new")
        << QStringList{"Historia", "Ciencia.pre", "--nuevas", "3"}
        << QStringList{"Historia 2", "Historia 8", "Historia 3", "Historia 6",
                       "Historia 5", "Historia 7", "Ciencia 2",  "Ciencia 3"}
        << "Repaso de hoy.pre: 8 preguntas: 5 para repasar y 3 nuevas\n"
        << QString();
    QTest::newRow("a topic named with nothing due: none of the others' due ones")
        << QStringList{"Ciencia"} << QStringList{"Ciencia 2", "Ciencia 3", "Ciencia 4"}
        << "Repaso de hoy.pre: 3 preguntas: 3 nuevas\n"
        << QString();
    QTest::newRow("no topic named: no new ones")
        << QStringList{}
        << QStringList{"Historia 2", "Historia 8", "Historia 3", "Historia 6", "Historia 5"}
        << "Repaso de hoy.pre: 5 preguntas: 5 para repasar\n"
        << missing;
    QTest::newRow("--max 2: the two that gain most, found in a topic")
        << QStringList{"--max", "2"} << QStringList{"Historia 2", "Historia 8"}
        << "Repaso de hoy.pre: 2 preguntas: 2 para repasar\n"
           "Hoy tocan 7; van las 2 a las que más sirve repasar hoy (--max cambia cuántas).\n"
        << missing;
    QTest::newRow("--max 2 of a topic named: its two that gain most")
        << QStringList{"Historia", "--max", "2", "--nuevas", "0"}
        << QStringList{"Historia 2", "Historia 8"}
        << "Repaso de hoy.pre: 2 preguntas: 2 para repasar\n"
           "Hoy tocan 5; van las 2 a las que más sirve repasar hoy (--max cambia cuántas).\n"
        << QString();
    QTest::newRow("a day before every answer: nothing due, everything new")
        << QStringList{"--fecha", "2026-11-01", "Ciencia", "--nuevas", "2"}
        << QStringList{"Ciencia 1", "Ciencia 2"} << "Repaso de hoy.pre: 2 preguntas: 2 nuevas\n"
        << QString();
}

void TestReview::reviewTakesFirstTheDueQuestionsThatGainMost() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, questions);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    const TemarioRun run = repaso(folder, arguments);
    QCOMPARE(run.err, err);
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(run.code, 0);
    const QByteArray written = folder.readBytes(Review);
    QCOMPARE(questionsOf(written), questions);
    // Byte for byte the records of the topics they are in now.
    const QByteArray historia = folder.readBytes(QStringLiteral("Historia.pre"));
    const QByteArray ciencia = folder.readBytes(QStringLiteral("Ciencia.pre"));
    for (int i = 0; i < questions.size(); ++i) {
        const QString& q = questions.at(i);
        const int n = q.section(QLatin1Char(' '), 1).toInt();
        const QByteArray& source = q.startsWith(QLatin1String("Historia")) ? historia : ciencia;
        QCOMPARE(written.mid(qsizetype(i) * RegPre::RecordLength, RegPre::RecordLength),
                 source.mid(qsizetype(n - 1) * RegPre::RecordLength, RegPre::RecordLength));
    }
    QCOMPARE(folder.readBytes(QStringLiteral("Historia.pre")),
             topicOf(QStringLiteral("Historia"), 8));
}

// The review schedules by the parameters of the journal's latest fit when it fitted some:
// with a first stability of half a day after a right answer, H4 and C1, right yesterday, are
// due today (1 day out), where the defaults (2.3 days) put them tomorrow. A fit that kept the
// defaults (too few answers) leaves them, whatever its row holds.
void TestReview::reviewSchedulesByTheFittedParameters_data() {
    QTest::addColumn<int>("stage"); // -1: no fit
    QTest::addColumn<bool>("dueYesterdays");
    QTest::newRow("never fitted") << -1 << false;
    QTest::newRow("fitted") << 2 << true;
    QTest::newRow("the first four fitted") << 1 << true;
    QTest::newRow("too few answers: the defaults kept") << 0 << false;
}

void TestReview::reviewSchedulesByTheFittedParameters() {
    QFETCH(int, stage);
    QFETCH(bool, dueYesterdays);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    if (stage >= 0) {
        SqliteDatabase db;
        QCOMPARE(
            int(openJournal(db, folder.file(JournalFileName), JournalAccess::Record, 5000).state),
            int(JournalOpening::Ready));
        FsrsFitRecord fit;
        fit.fittedMs = Today - DayMs;
        fit.utcOffsetMinutes = Madrid;
        fit.answers = 16;
        fit.stage = stage;
        fit.parameters = {0.212,  1.2931, 0.5,    8.2956, 6.4133, 0.8334, 3.0194,
                          0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                          1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
        QCOMPARE(recordFsrsFit(db, fit), SQLITE_OK);
    }
    const TemarioRun run = repaso(folder, {QStringLiteral("--max"), QStringLiteral("100")});
    QCOMPARE(run.code, 0);
    const QStringList review = questionsOf(folder.readBytes(Review));
    QCOMPARE(review.contains(QStringLiteral("Historia 4")), dueYesterdays);
    QCOMPARE(review.contains(QStringLiteral("Ciencia 1")), dueYesterdays);
    QVERIFY(review.contains(QStringLiteral("Historia 2"))); // due under both
}

// The review's questions keep their identity: a session on the review records answers that
// schedule the very questions, so once they are answered right nothing is due, and the
// companion's review, unchanged, is taken away.
void TestReview::theReviewSessionsAnswersUpdateTheSameQuestions() {
    ProgramFolder folder;
    writeStudiedFolder(folder);
    TemarioRun run = repaso(folder);
    QCOMPARE(run.code, 0);
    const QByteArray review = folder.readBytes(Review);
    QCOMPARE(review.size(), 5 * RegPre::RecordLength);
    {
        TestJournal j(folder.path());
        for (int i = 0; i < 5; ++i)
            j.answer(Review, i + 1,
                     review.mid(qsizetype(i) * RegPre::RecordLength, RegPre::RecordLength), true,
                     0);
    }
    run = repaso(folder);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta.\n"
                            "Se quita Repaso de hoy.pre, el repaso anterior.\n"));
    QCOMPARE(run.code, 0);
    QVERIFY(!folder.exists(Review));
    // Two days later H3, right once since its failure, is due again: found in Historia.pre,
    // though the review was the last place it was answered in.
    run = repaso(folder, {"--fecha", "2026-12-19"});
    QCOMPARE(run.code, 0);
    const QByteArray later = folder.readBytes(Review);
    const QStringList questions = questionsOf(later);
    QVERIFY2(questions.contains(QStringLiteral("Historia 3")), qPrintable(questions.join(',')));
    const qsizetype at = questions.indexOf(QStringLiteral("Historia 3"));
    QCOMPARE(later.mid(at * RegPre::RecordLength, RegPre::RecordLength),
             question(QStringLiteral("Historia"), 3));
}

// What stands under the name of the companion's topic decides: the companion's own bytes,
// as it wrote them, are replaced; anything else is never touched, and nothing is written.
void TestReview::ownTopicsAreReplacedOnlyWhileTheyAreTheCompanions_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("before"); // what happens to the topic after the first run
    QTest::addColumn<bool>("replaced");
    for (const QString& command : {QStringLiteral("repaso"), QStringLiteral("simulacro")}) {
        const QByteArray c = command.toUtf8();
        QTest::newRow(c + ": unchanged") << command << "unchanged" << true;
        QTest::newRow(c + ": gone") << command << "gone" << true;
        QTest::newRow(c + ": a question edited in it") << command << "edited" << false;
        QTest::newRow(c + ": a question added to it") << command << "added" << false;
        QTest::newRow(c + ": the user's own, never written by it") << command << "users" << false;
        QTest::newRow(c + ": the user's own, another letter case")
            << command << "users, case" << false;
        QTest::newRow(c + ": a link to the companion's bytes") << command << "link" << false;
    }
}

void TestReview::ownTopicsAreReplacedOnlyWhileTheyAreTheCompanions() {
    QFETCH(QString, command);
    QFETCH(QString, before);
    QFETCH(bool, replaced);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    const bool review = command == QLatin1String("repaso");
    const QString own = review ? Review : Exam;
    // Two runs that write different topics: a later day, a different seed.
    const auto run = [&](int n) {
        return review ? repaso(folder, {"--fecha", n == 1 ? TodayText : "2026-12-20"})
                      : simulacro(folder, {"Historia", "--preguntas", "4", "--semilla",
                                           QString::number(n)});
    };
    QString name = own;
    if (before.startsWith(QLatin1String("users"))) {
        name = before.endsWith(QLatin1String("case")) ? own.toLower() : own;
        folder.writeBytes(name, question(QStringLiteral("Mía"), 1));
    } else {
        QCOMPARE(run(1).code, 0);
        QVERIFY(folder.exists(own));
        QByteArray bytes = folder.readBytes(own);
        if (before == QLatin1String("gone")) {
            folder.remove(own);
        } else if (before == QLatin1String("edited")) {
            bytes.replace(0, 3, "Mia");
            folder.writeBytes(own, bytes);
        } else if (before == QLatin1String("added")) {
            folder.writeBytes(own, bytes + question(QStringLiteral("Mía"), 1));
        } else if (before == QLatin1String("link")) {
            folder.writeBytes(QStringLiteral("copia.bin"), bytes);
            folder.remove(own);
            QVERIFY(QFile::link(folder.file(QStringLiteral("copia.bin")), folder.file(own)));
        }
    }
    const QByteArray standing = folder.readBytes(name);
    const TemarioRun second = run(2);
    // (The review says first that the deleted topic's question is left out.)
    if (replaced) {
        QVERIFY2(!second.err.contains(QStringLiteral("no se ha escrito")), qPrintable(second.err));
        QCOMPARE(second.code, 0);
        QVERIFY(folder.readBytes(own) != standing);
        QVERIFY(!folder.readBytes(own).isEmpty());
    } else {
        QCOMPARE(second.code, 1);
        QCOMPARE(second.err.section(QLatin1Char('\n'), -2),
                 QStringLiteral("trasvelo-temario: %1 no es el que escribió trasvelo-temario (lo "
                                "ha hecho o cambiado usted), y no se reemplaza; cámbiele el "
                                "nombre o bórrelo si ya no lo quiere; no se ha escrito nada\n")
                     .arg(name));
        QCOMPARE(second.out, QByteArray());
        QCOMPARE(folder.readBytes(name), standing);
        QFileInfo info(folder.file(name));
        QCOMPARE(info.isSymLink(), before == QLatin1String("link"));
    }
    // No temporary file is left behind, whatever happened.
    for (const QString& entry : entries(folder))
        QVERIFY2(!entry.startsWith(QLatin1String(".trasvelo-temario")), qPrintable(entry));
}

void TestReview::nothingDueRemovesOnlyTheCompanionsOwnReview_data() {
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("removed");
    const QString nothing = QStringLiteral("Nada que repasar hoy: no toca ninguna pregunta.\n");
    QTest::newRow("none") << "none" << nothing << QString() << false;
    QTest::newRow("the companion's, unchanged")
        << "unchanged" << nothing + "Se quita Repaso de hoy.pre, el repaso anterior.\n"
        << QString() << true;
    QTest::newRow("the companion's, edited")
        << "edited" << nothing
        << "Repaso de hoy.pre se deja como está: no es el que escribió trasvelo-temario\n"
        << false;
    QTest::newRow("the user's")
        << "users" << nothing
        << "Repaso de hoy.pre se deja como está: no es el que escribió trasvelo-temario\n"
        << false;
}

void TestReview::nothingDueRemovesOnlyTheCompanionsOwnReview() {
    QFETCH(QString, standing);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, removed);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    if (standing == QLatin1String("users")) {
        folder.writeBytes(Review, question(QStringLiteral("Mía"), 1));
    } else if (standing != QLatin1String("none")) {
        QCOMPARE(repaso(folder).code, 0);
        if (standing == QLatin1String("edited")) {
            QByteArray bytes = folder.readBytes(Review);
            bytes[RegPre::RecordLength + 700] = 'x';
            folder.writeBytes(Review, bytes);
        }
    }
    const QByteArray before = folder.readBytes(Review);
    // A month before the first answer nothing is due, and no topic is named.
    const TemarioRun run = repaso(folder, {"--fecha", "2026-11-17"});
    QCOMPARE(run.err, err);
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(run.code, 0);
    QCOMPARE(folder.exists(Review), standing != QLatin1String("none") && !removed);
    if (folder.exists(Review))
        QCOMPARE(folder.readBytes(Review), before);
}

// The desktop's "Repaso de hoy": the review, then Trasvelo (the program beside the
// companion) started with the review's session, or without one when there is nothing to
// review. A stand-in for Trasvelo writes down the arguments it was given.
void TestReview::openStartsTrasveloWithTheReviewsSession() {
    ProgramFolder folder;
    writeStudiedFolder(folder);
    const QString companion = companionWithStandIn(folder);
    QVERIFY(QFileInfo(companion).isExecutable());
    // No desktop of the developer's sees the notifications of this test.
    const QStringList noBus{QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")};
    // What the stand-in was started with; "<not started>" when it was not within 20 s.
    const auto started = [&]() -> QByteArray {
        for (int waited = 0; !folder.exists(QStringLiteral("started")); waited += 50) {
            if (waited > 20000)
                return "<not started>";
            QTest::qWait(50);
        }
        const QByteArray arguments = folder.readBytes(QStringLiteral("started"));
        folder.remove(QStringLiteral("started"));
        return arguments;
    };
    TemarioRun run = runTemarioAt(companion, {"repaso", "--fecha", TodayText, "--abrir"}, noBus);
    QCOMPARE(run.code, 0);
    QVERIFY(folder.exists(Review));
    QCOMPARE(started(), QByteArray("[--sesion][Repaso de hoy.pre]"));
    // Nothing to review: Trasvelo opens all the same, without a session.
    run = runTemarioAt(companion, {"repaso", "--fecha", "2026-11-17", "--abrir"}, noBus);
    QCOMPARE(run.code, 0);
    QVERIFY(!folder.exists(Review));
    QCOMPARE(started(), QByteArray());
    // A review refused (the user's own topic of that name) opens it without a session too,
    // and says why.
    folder.writeBytes(Review, question(QStringLiteral("Mía"), 1));
    run = runTemarioAt(companion, {"repaso", "--fecha", TodayText, "--abrir"}, noBus);
    QCOMPARE(run.code, 1);
    QVERIFY(run.err.contains(QStringLiteral("no se reemplaza")));
    QCOMPARE(started(), QByteArray());
    QCOMPARE(folder.readBytes(Review), question(QStringLiteral("Mía"), 1));
}

void TestReview::wrongCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("a day that is none")
        << QStringList{"repaso", "--fecha", "2026-02-30"} << 2
        << "trasvelo-temario: --fecha pide un día como 2026-12-17, no «2026-02-30»\n";
    QTest::newRow("a day written otherwise")
        << QStringList{"repaso", "--fecha", "17/12/2026"} << 2
        << "trasvelo-temario: --fecha pide un día como 2026-12-17, no «17/12/2026»\n";
    QTest::newRow("--max that is no number")
        << QStringList{"repaso", "--max", "diez"} << 2
        << "trasvelo-temario: --max pide un número de 1 a 32767, no «diez»\n";
    // No due question in the review would read as nothing to review, and take the earlier
    // one away.
    QTest::newRow("--max 0") << QStringList{"repaso", "--max", "0"} << 2
                             << "trasvelo-temario: --max pide un número de 1 a 32767, no «0»\n";
    QTest::newRow("--nuevas below 0")
        << QStringList{"repaso", "--nuevas", "-1"} << 2
        << "trasvelo-temario: --nuevas pide un número de 0 a 32767, no «-1»\n";
    QTest::newRow("--abrir with --carpeta")
        << QStringList{"repaso", "--abrir", "--carpeta", "/tmp"} << 2
        << "trasvelo-temario: --abrir no va con --carpeta: Trasvelo trabaja en su propia "
           "carpeta\n";
    QTest::newRow("a topic that is not there")
        << QStringList{"repaso", "Inexistente"} << 1
        << "trasvelo-temario: no hay ningún temario «Inexistente» en %1\n";
    QTest::newRow("simulacro without topics")
        << QStringList{"simulacro", "--preguntas", "3"} << 2
        << "trasvelo-temario: faltan argumentos de «simulacro»\n";
    QTest::newRow("simulacro without --preguntas")
        << QStringList{"simulacro", "Historia"} << 2 << "trasvelo-temario: falta --preguntas N\n";
    QTest::newRow("--preguntas 0") << QStringList{"simulacro", "Historia", "--preguntas", "0"} << 2
                                   << "trasvelo-temario: --preguntas pide un número de 1 a "
                                      "32767, no «0»\n";
    QTest::newRow("a seed too large")
        << QStringList{"simulacro", "Historia",  "--preguntas",
                       "3",         "--semilla", "9223372036854775808"}
        << 2
        << "trasvelo-temario: --semilla pide un número de 0 a 9223372036854775807, no "
           "«9223372036854775808»\n";
    QTest::newRow("a penalty above 1")
        << QStringList{"simulacro", "Historia", "--preguntas", "3", "--penalizacion", "3/2"} << 2
        << "trasvelo-temario: --penalizacion pide una fracción de 0 a 1, como 1/2, 1/3, 0 o "
           "0,25, no «3/2»\n";
    QTest::newRow("topics without questions")
        << QStringList{"simulacro", "Vacío", "--preguntas", "3"} << 1
        << "trasvelo-temario: los temarios nombrados no tienen preguntas; no se ha escrito "
           "nada\n";
    QTest::newRow("an exam on a day that is none")
        << QStringList{"examen", "2027-02-30", "Historia"} << 2
        << "trasvelo-temario: el examen pide un día como 2027-06-20, no «2027-02-30»\n";
    QTest::newRow("an exam without its syllabus")
        << QStringList{"examen", "2027-06-20"} << 2
        << "trasvelo-temario: falta el TEMARIO del examen\n";
    QTest::newRow("a name without an exam")
        << QStringList{"examen", "--nombre", "Oposición"} << 2
        << "trasvelo-temario: falta el día del examen y su TEMARIO\n";
    QTest::newRow("--quitar with an exam")
        << QStringList{"examen", "2027-06-20", "Historia", "--quitar", "2027-06-20"} << 2
        << "trasvelo-temario: --quitar va sola\n";
    QTest::newRow("a pass mark above 10")
        << QStringList{"examen", "2027-06-20", "Historia", "--aprobado", "11"} << 2
        << "trasvelo-temario: --aprobado pide una nota de 0 a 10, como 5 o 6,5, no «11»\n";
    QTest::newRow("an exam's topic that is not there")
        << QStringList{"examen", "2027-06-20", "Inexistente"} << 1
        << "trasvelo-temario: no hay ningún temario «Inexistente» en %1\n";
    QTest::newRow("an exam's syllabus without questions")
        << QStringList{"examen", "2027-06-20", "Vacío"} << 1
        << "trasvelo-temario: el temario del examen no tiene preguntas; no se ha anotado nada\n";
    QTest::newRow("removing an exam never recorded")
        << QStringList{"examen", "--quitar", "Oposición"} << 1
        << "trasvelo-temario: no hay ningún examen anotado\n";
    QTest::newRow("--prevision with --html")
        << QStringList{"estadisticas", "--prevision", "--html", "x.html"} << 2
        << "trasvelo-temario: --prevision no va con --html\n";
    QTest::newRow("--examen without --prevision")
        << QStringList{"estadisticas", "--examen", "Oposición"} << 2
        << "trasvelo-temario: --examen va con --prevision\n";
    QTest::newRow("--examen with TEMARIO")
        << QStringList{"estadisticas", "--prevision", "--examen", "Oposición", "Historia"} << 2
        << "trasvelo-temario: --examen ya trae su temario: sin TEMARIO\n";
    QTest::newRow("--prevision of no question")
        << QStringList{"estadisticas", "--prevision", "--preguntas", "0"} << 2
        << "trasvelo-temario: --preguntas pide un número de 1 a 32767, no «0»\n";
    QTest::newRow("--prevision of an exam never recorded")
        << QStringList{"estadisticas", "--prevision", "--examen", "Oposición"} << 1
        << "trasvelo-temario: no hay ningún examen anotado\n";
}

void TestReview::wrongCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    ProgramFolder folder;
    folder.writeBytes(QStringLiteral("Historia.pre"), topicOf(QStringLiteral("Historia"), 3));
    folder.writeBytes(QStringLiteral("Vacío.pre"), QByteArray());
    if (!arguments.contains(QStringLiteral("--carpeta")))
        arguments << QStringLiteral("--carpeta") << folder.path();
    const TemarioRun run = runTemario(arguments, folder.path());
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.startsWith(err.contains(QStringLiteral("%1")) ? err.arg(folder.path()) : err),
             qPrintable(run.err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(entries(folder), QStringList({"Historia.pre", "Vacío.pre"}));
}

void TestReview::topicsNamedByPath_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file"); // in a folder beside the program's, or of the folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err"); // %1: the file's path
    QTest::addColumn<int>("questions");
    QTest::newRow("a topic outside the folder")
        << "simulacro"
        << "otra/Física.pre" << topicOf(QStringLiteral("Física"), 5) << 0 << "" << 2;
    QTest::newRow("a file that is no topic")
        << "simulacro"
        << "otra/notas.txt" << QByteArray("unas notas\n") << 1
        << "trasvelo-temario: %1 no es un temario: su longitud, 11 bytes, no es la de un número "
           "entero de preguntas de 2400 bytes\n"
        << 0;
    QTest::newRow("a file that is no topic, for the review")
        << "repaso"
        << "otra/notas.txt" << QByteArray(2401, 'x') << 1
        << "trasvelo-temario: %1 no es un temario: su longitud, 2401 bytes, no es la de un "
           "número entero de preguntas de 2400 bytes\n"
        << 0;
    QTest::newRow("a topic of the folder with a stray tail")
        << "simulacro"
        << "Física.pre" << topicOf(QStringLiteral("Física"), 3) + "xy" << 0
        << "trasvelo-temario: aviso: %1 tiene una cola suelta de 2 bytes, que no se usa\n"
        << 2;
}

// A TEMARIO with a "/" is a path: a topic anywhere is taken, a file that is no topic is not
// cut into questions; a topic of the folder with a stray tail is read without it, said.
void TestReview::topicsNamedByPath() {
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(int, questions);
    ProgramFolder folder;
    QTemporaryDir beside;
    QString path;
    QString argument;
    if (file.startsWith(QLatin1String("otra/"))) {
        path = beside.filePath(file.mid(5));
        argument = path;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    } else {
        folder.writeBytes(file, bytes);
        path = folder.path() + file;
        argument = QFileInfo(file).completeBaseName();
    }
    const TemarioRun run =
        command == QLatin1String("repaso")
            ? repaso(folder, {argument, "--nuevas", "2"})
            : simulacro(folder, {argument, "--preguntas", "2", "--semilla", "1"});
    QCOMPARE(run.err, err.contains(QLatin1String("%1")) ? err.arg(path) : err);
    QCOMPARE(run.code, code);
    const QString written = command == QLatin1String("repaso") ? Review : Exam;
    if (questions == 0) {
        QVERIFY(!folder.exists(written));
        return;
    }
    const QStringList taken = questionsOf(folder.readBytes(written));
    QCOMPARE(taken.size(), questions);
    QCOMPARE(taken.filter(QStringLiteral("Física")).size(), questions);
}

// The same seed draws the same exam; every question once; a question that two topics share
// counts once; the seed is said, also when none was given.
void TestReview::mockExamDrawIsRepeatableAndWithoutRepetition() {
    ProgramFolder folder;
    folder.writeBytes(QStringLiteral("Historia.pre"), topicOf(QStringLiteral("Historia"), 30));
    // Geografía repeats Historia 1 and has a question twice.
    const QByteArray geografia = topicOf(QStringLiteral("Geografía"), 20) +
                                 question(QStringLiteral("Historia"), 1) +
                                 question(QStringLiteral("Geografía"), 3);
    folder.writeBytes(QStringLiteral("Geografía.pre"), geografia);
    QStringList draws;
    for (const QString& seed : {QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("8")}) {
        folder.remove(Exam);
        const TemarioRun run = simulacro(
            folder, {"Historia", "Geografía.pre", "--preguntas", "40", "--semilla", seed});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(QString::fromUtf8(run.out),
                 QStringLiteral("Simulacro.pre: 40 preguntas: 24 de Historia.pre, 16 de "
                                "Geografía.pre\n"
                                "Semilla %1 (--semilla %1 repite este sorteo); penalización 1/2 "
                                "por fallo.\n")
                     .arg(seed));
        const QStringList questions = questionsOf(folder.readBytes(Exam));
        QCOMPARE(questions.size(), 40);
        QCOMPARE(QSet<QString>(questions.cbegin(), questions.cend()).size(), 40);
        // Mixed: not all of one topic first.
        QVERIFY(questions.mid(0, 24).filter(QStringLiteral("Geografía")).size() > 0);
        draws << questions.join(QLatin1Char(','));
    }
    QCOMPARE(draws.at(0), draws.at(1));
    QVERIFY(draws.at(0) != draws.at(2));
    // All of them when the topics have fewer: every distinct question once.
    folder.remove(Exam);
    TemarioRun run = simulacro(folder, {"Historia", "Geografía", "--preguntas", "100"});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.startsWith("Simulacro.pre: 50 preguntas: 30 de Historia.pre, 20 de "
                                "Geografía.pre\nLos temarios tienen 50 preguntas y van todas.\n"
                                "Semilla "),
             run.out.constData());
    const QStringList all = questionsOf(folder.readBytes(Exam));
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 50);
    QCOMPARE(all.size(), 50);
    // Without --semilla a seed is drawn and said, and it repeats the draw.
    const QString seed =
        QString::fromUtf8(run.out).section(QStringLiteral("Semilla "), 1).section(' ', 0, 0);
    folder.remove(Exam);
    run = simulacro(folder, {"Historia", "Geografía", "--preguntas", "100", "--semilla", seed});
    QCOMPARE(run.code, 0);
    QCOMPARE(questionsOf(folder.readBytes(Exam)), all);
}

// Each topic gives its share: the whole part of N × its size / the sum, and the questions
// left over to the largest remainders, the topic named first on a tie.
void TestReview::mockExamTakesEachTopicInProportion_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("shares");
    QTest::newRow("exact") << QList<int>{10, 30} << 20 << QList<int>{5, 15};
    QTest::newRow("remainders") << QList<int>{10, 20} << 7 << QList<int>{2, 5};
    QTest::newRow("a tie goes to the first named") << QList<int>{10, 10} << 5 << QList<int>{3, 2};
    QTest::newRow("three topics") << QList<int>{1, 1, 98} << 10 << QList<int>{0, 0, 10};
    QTest::newRow("a small topic may give none")
        << QList<int>{2, 40, 40} << 3 << QList<int>{0, 2, 1};
    QTest::newRow("an empty topic") << QList<int>{0, 12} << 5 << QList<int>{0, 5};
    QTest::newRow("fewer than asked: all") << QList<int>{3, 4} << 9 << QList<int>{3, 4};
}

void TestReview::mockExamTakesEachTopicInProportion() {
    QFETCH(QList<int>, sizes);
    QFETCH(int, count);
    QFETCH(QList<int>, shares);
    ProgramFolder folder;
    QStringList arguments;
    for (int t = 0; t < sizes.size(); ++t) {
        const QString prefix = QStringLiteral("Tema%1").arg(t);
        folder.writeBytes(prefix + QStringLiteral(".pre"), topicOf(prefix, sizes.at(t)));
        arguments << prefix;
    }
    const TemarioRun run =
        simulacro(folder, arguments + QStringList{"--preguntas", QString::number(count)});
    QCOMPARE(run.code, 0);
    const QStringList questions = questionsOf(folder.readBytes(Exam));
    for (int t = 0; t < sizes.size(); ++t)
        QCOMPARE(questions.filter(QRegularExpression(QStringLiteral("^Tema%1 ").arg(t))).size(),
                 shares.at(t));
}

void TestReview::aDamagedJournalIsNeverWritten_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("repaso") << QStringList{"repaso", "--fecha", TodayText};
    QTest::newRow("simulacro") << QStringList{"simulacro", "Historia", "--preguntas", "3"};
    QTest::newRow("ajustar") << QStringList{"ajustar"};
}

// A journal with its second page zeroed (the index of the answers by question, which the
// review reads only to find where a question was answered last) is damaged: no command writes
// its topic nor anything into the journal or its -wal file, whose bytes the program sets
// aside as they are; each says so and exits with 1.
void TestReview::aDamagedJournalIsNeverWritten() {
    QFETCH(QStringList, arguments);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    {
        SqliteDatabase db;
        QCOMPARE(db.open(folder.file(JournalFileName), SQLITE_OPEN_READWRITE), SQLITE_OK);
        QCOMPARE(db.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        qint64 pageSize = 0;
        QCOMPARE(db.queryInt("PRAGMA page_size", pageSize), SQLITE_OK);
        db.close();
        QFile journal(folder.file(JournalFileName));
        QVERIFY(journal.open(QIODevice::ReadWrite) && journal.seek(pageSize));
        QCOMPARE(journal.write(QByteArray(int(pageSize), '\0')), pageSize);
    }
    QVERIFY(!QFile::exists(folder.file(JournalFileName + QStringLiteral("-wal"))) ||
            QFileInfo(folder.file(JournalFileName + QStringLiteral("-wal"))).size() == 0);
    const QByteArray before = folder.readBytes(JournalFileName);
    const TemarioRun run =
        runTemario(arguments + QStringList{QStringLiteral("--carpeta"), folder.path()});
    QVERIFY2(run.err.contains(QStringLiteral("historial.sqlite")) &&
                 run.err.contains(QStringLiteral("está dañado (")),
             qPrintable(run.err));
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!folder.exists(Review));
    QVERIFY(!folder.exists(Exam));
    QCOMPARE(folder.readBytes(JournalFileName), before);
    // Nor into its -wal file, which the next opening would read into it.
    QVERIFY(!readWalHeader(walPathOf(folder.file(JournalFileName))).hasFrames);
}

void TestReview::openFromTheLauncherSaysItInANotification_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standing"); // what stands as "Repaso de hoy.pre" before
    QTest::addColumn<bool>("service");     // a notification service on the bus
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("body"); // "" for no notification
    QTest::newRow("nothing to review") << QStringList{"--fecha", "2026-11-17"} << "" << true << 0
                                       << "Nada que repasar hoy: no toca ninguna pregunta.";
    QTest::newRow("more due than --max")
        << QStringList{"Historia", "--fecha", TodayText, "--max", "2"} << "" << true << 0
        << "Repaso de hoy.pre: 2 para repasar y 1 nueva\n"
           "Hoy tocan 5; van las 2 a las que más sirve repasar hoy (--max cambia cuántas).";
    QTest::newRow("due questions left out")
        << QStringList{"--fecha", TodayText} << "" << true << 0
        << "2 preguntas que tocaban hoy ya no están en ningún temario de la carpeta y se dejan "
           "fuera (se respondieron por última vez en Borrado.pre)";
    QTest::newRow("the review refused")
        << QStringList{"--fecha", TodayText} << "users" << true << 1
        << "2 preguntas que tocaban hoy ya no están en ningún temario de la carpeta y se dejan "
           "fuera (se respondieron por última vez en Borrado.pre)\n"
           "Repaso de hoy.pre no es el que escribió trasvelo-temario (lo ha hecho o cambiado "
           "usted), y no se reemplaza; cámbiele el nombre o bórrelo si ya no lo quiere; no se ha "
           "escrito nada";
    QTest::newRow("the review and nothing more: the window says it")
        << QStringList{"Historia", "--fecha", TodayText} << "" << true << 0 << "";
    QTest::newRow("no notification service: nothing, and no wait")
        << QStringList{"--fecha", "2026-11-17"} << "" << false << 0 << "";
}

// The launcher's "Repaso de hoy" runs repaso --abrir with no terminal to read its output:
// what it says besides the review itself shows as a desktop notification, on a private
// session bus here, to a stand-in for the desktop's service that writes it down.
void TestReview::openFromTheLauncherSaysItInANotification() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, standing);
    QFETCH(bool, service);
    QFETCH(int, code);
    QFETCH(QString, body);
    ProgramFolder folder;
    writeStudiedFolder(folder);
    if (standing == QLatin1String("users"))
        folder.writeBytes(Review, question(QStringLiteral("Mía"), 1));
    const QString companion = companionWithStandIn(folder);
    PrivateBus bus(service);
    QVERIFY2(!bus.address().isEmpty(), qPrintable(bus.serviceErrors()));
    QElapsedTimer took;
    took.start();
    const TemarioRun run =
        runTemarioAt(companion, QStringList{"repaso"} + arguments + QStringList{"--abrir"},
                     {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address()});
    QCOMPARE(run.code, code);
    QVERIFY2(took.elapsed() < 20000, "the run waited for a notification service");
    QTRY_VERIFY_WITH_TIMEOUT(folder.exists(QStringLiteral("started")), 20000);
    QFile record(bus.record());
    if (body.isEmpty()) {
        QVERIFY2(!record.exists(), readFile(bus.record()).constData());
        return;
    }
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QList<QByteArray> shown = record.readAll().split('\n');
    QCOMPARE(shown.size(), 2); // one notification, and the end of its line
    const QJsonObject n = QJsonDocument::fromJson(shown.first()).object();
    QCOMPARE(n.value("body").toString(), body);
    QCOMPARE(n.value("summary").toString(), QStringLiteral("Repaso de hoy"));
    QCOMPARE(n.value("app").toString(), QStringLiteral("Trasvelo"));
    QCOMPARE(n.value("icon").toString(), QStringLiteral("trasvelo"));
}

QTEST_MAIN(TestReview)
#include "test_review.moc"

namespace {

// A day `days` after the review's today, written AAAA-MM-DD.
QString dayAfterToday(int days) {
    return QDate(2026, 12, 17).addDays(days).toString(Qt::ISODate);
}

// "dentro de 12 días": how examen says when a day is, seen from the real today.
QString whenFromNow(const QDate& day) {
    const qint64 days = QDate::currentDate().daysTo(day);
    return days == 1 ? QStringLiteral("mañana") : QStringLiteral("dentro de %1 días").arg(days);
}

TemarioRun examen(const ProgramFolder& folder, const QStringList& more) {
    return runTemario(
        QStringList{QStringLiteral("examen"), QStringLiteral("--carpeta"), folder.path()} + more,
        folder.path());
}

} // namespace

// Exams recorded in the journal, each by its name or its date, listed by day, one of the same
// name changed, one removed by its name or its date; a date two exams share names neither.
void TestReview::examsAreRecordedListedAndRemoved() {
    ProgramFolder folder;
    folder.writeBytes(QStringLiteral("Historia.pre"), topicOf(QStringLiteral("Historia"), 3));
    folder.writeBytes(QStringLiteral("Ciencia.pre"), topicOf(QStringLiteral("Ciencia"), 2));
    TemarioRun run = examen(folder, {});
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("No hay ningún examen anotado («trasvelo-temario examen AAAA-MM-DD "
                            "TEMARIO…» anota uno).\n"));
    QVERIFY(!folder.exists(JournalFileName)); // a list never makes the journal
    const QDate first = QDate::currentDate().addDays(40);
    const QDate second = QDate::currentDate().addDays(12);
    const QString firstText = first.toString(Qt::ISODate);
    const QString secondText = second.toString(Qt::ISODate);
    const auto day = [](const QDate& d) {
        const char* const months[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                      "jul", "ago", "sep", "oct", "nov", "dic"};
        return QStringLiteral("%1 %2 %3").arg(d.day()).arg(months[d.month() - 1]).arg(d.year());
    };
    run = examen(folder, {firstText, "Historia", "ciencia.pre", "Historia.pre", "--nombre",
                          "Oposición", "--penalizacion", "1/3", "--aprobado", "5,5"});
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Anotado el examen «Oposición» del %1 (%2): 5 preguntas de "
                            "Historia.pre, Ciencia.pre.\n")
                 .arg(day(first), whenFromNow(first)));
    QCOMPARE(run.code, 0);
    // Without a name, its date is its name; the default penalty, no pass mark.
    run = examen(folder, {secondText, "Ciencia"});
    QCOMPARE(run.code, 0);
    const QString listed =
        QStringLiteral("%1: %2 (%3); temario: Ciencia.pre; penalización 1/2 por fallo\n"
                       "Oposición: %4 (%5); temario: Historia.pre, Ciencia.pre; penalización "
                       "1/3 por fallo; aprobado con 5,50\n")
            .arg(secondText, day(second), whenFromNow(second), day(first), whenFromNow(first));
    QCOMPARE(QString::fromUtf8(examen(folder, {}).out), listed);
    // The same name in another letter case is the same exam: changed, not added.
    run = examen(folder, {firstText, "Historia", "--nombre", "OPOSICIÓN"});
    QVERIFY2(
        QString::fromUtf8(run.out).startsWith(QStringLiteral("Cambiado el examen «OPOSICIÓN»")),
        run.out.constData());
    run = examen(folder, {firstText, "Historia", "--nombre", "oposición"});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(examen(folder, {}).out).count(QLatin1Char('\n')), 2);
    // A second exam on that day: the date names neither.
    QCOMPARE(examen(folder, {firstText, "Ciencia", "--nombre", "Otra"}).code, 0);
    run = examen(folder, {"--quitar", firstText});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err, QStringLiteral("trasvelo-temario: hay 2 exámenes el %1 («oposición», "
                                     "«Otra»): nómbrelo por su nombre\n")
                          .arg(day(first)));
    run = examen(folder, {"--quitar", "OTRA"});
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Quitado el examen «Otra» del %1.\n").arg(day(first)));
    // By its date, now that it is alone on it.
    run = examen(folder, {"--quitar", secondText});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(examen(folder, {}).out),
             QStringLiteral("oposición: %1 (%2); temario: Historia.pre; penalización 1/2 por "
                            "fallo\n")
                 .arg(day(first), whenFromNow(first)));
    run = examen(folder, {"--quitar", "Nada"});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err, QStringLiteral("trasvelo-temario: no hay ningún examen «Nada» "
                                     "(trasvelo-temario examen los lista)\n"));
}

// The review before an exam: the questions of its syllabus that would not come back before it
// and would be recalled on its day less than nine times in ten, least recalled first, after
// the due ones and within --max; none on the exam's day or after it, none of another topic.
//   T1 wrong today (comes back tomorrow; recalled then about 77 times in 100);
//   T2 right 10 days ago, wrong today (tomorrow; about 87 in 100);
//   T3 right today for the first time (in two days; about 91 in 100 then);
//   T4 wrong yesterday: due today;
//   O1, of another topic, wrong today.
void TestReview::theReviewPreparesAnExam_data() {
    QTest::addColumn<int>("examIn"); // days from today; 0 for no exam
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("out");
    const QString due = QStringLiteral("Repaso de hoy.pre: 1 pregunta: 1 para repasar\n");
    QTest::newRow("no exam: the due one") << 0 << QStringList() << QStringList{"Temario 4"} << due;
    QTest::newRow("an exam tomorrow: the two failed today, least recalled first")
        << 1 << QStringList() << QStringList{"Temario 4", "Temario 1", "Temario 2"}
        << "Repaso de hoy.pre: 3 preguntas: 1 para repasar y 2 por el examen\n";
    QTest::newRow("an exam tomorrow, --max 2: the due one, then the most at risk")
        << 1 << QStringList{"--max", "2"} << QStringList{"Temario 4", "Temario 1"}
        << "Repaso de hoy.pre: 2 preguntas: 1 para repasar y 1 por el examen\n";
    // T1 and T2 come back tomorrow, before the exam; T3 on the exam's day, well recalled.
    QTest::newRow("an exam in two days: all come back in time")
        << 2 << QStringList() << QStringList{"Temario 4"} << due;
    // (No questions, no output: the same as the review of that day without the exam.)
    QTest::newRow("on the exam's day: as without it")
        << -1 << QStringList() << QStringList() << QString();
    QTest::newRow("after the exam: as without it")
        << -3 << QStringList() << QStringList() << QString();
}

void TestReview::theReviewPreparesAnExam() {
    QFETCH(int, examIn);
    QFETCH(QStringList, more);
    QFETCH(QStringList, questions);
    QFETCH(QString, out);
    ProgramFolder folder;
    const auto t = [](int n) { return question(QStringLiteral("Temario"), n); };
    folder.writeBytes(QStringLiteral("Temario.pre"), topicOf(QStringLiteral("Temario"), 5));
    folder.writeBytes(QStringLiteral("Otro.pre"), topicOf(QStringLiteral("Otro"), 1));
    {
        TestJournal j(folder.path());
        j.answer("Temario.pre", 1, t(1), false, 0);
        j.answer("Temario.pre", 2, t(2), true, 10);
        j.answer("Temario.pre", 2, t(2), false, 0);
        j.answer("Temario.pre", 3, t(3), true, 0);
        j.answer("Temario.pre", 4, t(4), false, 1);
        j.answer("Otro.pre", 1, question(QStringLiteral("Otro"), 1), false, 0);
    }
    QStringList arguments = more;
    if (examIn > 0) {
        QCOMPARE(examen(folder, {dayAfterToday(examIn), "Temario"}).code, 0);
    } else if (examIn < 0) {
        // The review is made on the exam's day, or after it: as it is without the exam.
        arguments << "--fecha" << dayAfterToday(-examIn - 1);
        const TemarioRun without = repaso(folder, arguments);
        QCOMPARE(without.code, 0);
        out = QString::fromUtf8(without.out);
        questions = questionsOf(folder.readBytes(Review));
        QCOMPARE(examen(folder, {TodayText, "Temario"}).code, 0);
    }
    const TemarioRun run = repaso(folder, arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out), out);
    QCOMPARE(questionsOf(folder.readBytes(Review)), questions);
}

// The score to expect of a syllabus: its questions' chances on the day asked, the exam's
// penalty and pass mark, or the next exam's, or the topics named.
void TestReview::theScoreToExpect() {
    ProgramFolder folder;
    const auto t = [](int n) { return question(QStringLiteral("Temario"), n); };
    folder.writeBytes(QStringLiteral("Temario.pre"), topicOf(QStringLiteral("Temario"), 4));
    folder.writeBytes(QStringLiteral("Otro.pre"), topicOf(QStringLiteral("Otro"), 2));
    {
        TestJournal j(folder.path());
        for (int n = 1; n <= 4; ++n)
            j.answer("Temario.pre", n, t(n), true, 0);
    }
    QCOMPARE(examen(folder, {dayAfterToday(30), "Temario", "--nombre", "Oposición",
                             "--penalizacion", "1/3", "--aprobado", "6"})
                 .code,
             0);
    const auto prevision = [&](const QStringList& more) {
        return runTemario(QStringList{"estadisticas", "--prevision", "--carpeta", folder.path()} +
                              more,
                          folder.path());
    };
    // Today every question was just answered right: sure to be right.
    TemarioRun run = prevision({"--fecha", TodayText});
    QCOMPARE(run.err, QString());
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Nota que cabe esperar en un simulacro de 4 preguntas el 17 dic 2026\n"
                            "Examen «Oposición» del 16 ene 2027\n"
                            "Temario: Temario.pre (4 preguntas: 4 respondidas alguna vez, 0 "
                            "nunca)\n"
                            "Penalización: 1/3 por fallo\n"
                            "Nota esperada: 10,00 sobre 10\n"
                            "Nueve veces de cada diez, entre 10,00 y 10,00\n"
                            "Para aprobar, 6,00: la nota esperada queda 4,00 por encima; se "
                            "aprobaría 100 veces de cada 100\n"));
    // A month later, recall has fallen: less is to be expected, and less surely.
    run = prevision({"--examen", "oposición", "--fecha", dayAfterToday(30)});
    const QString later = QString::fromUtf8(run.out);
    QVERIFY2(later.contains(QStringLiteral("Nota esperada: ")) &&
                 !later.contains(QStringLiteral("Nota esperada: 10,00")) &&
                 !later.contains(QStringLiteral("entre 10,00 y 10,00")),
             qPrintable(later));
    // The topics named: no exam, its penalty 1/2, no pass mark; a question never answered at
    // the student's own rate of right first answers (here every one).
    run = prevision({"Temario", "Otro", "--fecha", TodayText, "--preguntas", "6"});
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Nota que cabe esperar en un simulacro de 6 preguntas el 17 dic 2026\n"
                            "Temario: Temario.pre, Otro.pre (6 preguntas: 4 respondidas alguna "
                            "vez, 2 nunca)\n"
                            "Las nunca respondidas cuentan con sus aciertos a la primera: 100 %\n"
                            "Penalización: 1/2 por fallo\n"
                            "Nota esperada: 10,00 sobre 10\n"
                            "Nueve veces de cada diez, entre 10,00 y 10,00\n"));
    // --penalizacion over the exam's.
    run = prevision({"--fecha", TodayText, "--penalizacion", "0"});
    QVERIFY(QString::fromUtf8(run.out).contains(QStringLiteral("Penalización: 0 por fallo\n")));
}
