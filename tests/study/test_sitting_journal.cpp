// The study window's mock exams in the real study journal (a real SQLite file): every event
// in the file as it happens, a sitting taken up again from the file as it stood, and what the
// sittings count for: the review's schedule (the last answer of a question, a blank as not
// known), the report's figures and the scores of estadisticas --simulacro.
#include "harness.h"
#include "older_journal.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "journal/study_journal.h"
#include "study/exam_scores.h"
#include "study/exam_sitting.h"
#include "study/review_plan.h"
#include "study/sitting_journal.h"
#include "study/study_figures.h"
#include "study/study_report.h"
#include "topics/topic_file.h"

#include <QTest>

#include <sqlite3.h>

using namespace trasvelo;
using namespace trasvelo::study;
using namespace trasvelo::testing;

namespace {

constexpr qint64 DayMs = 86'400'000;
constexpr qint64 Minute = 60'000;
// 17 dic 2026, 10:30 in Madrid (UTC+1).
constexpr qint64 Today = Q_INT64_C(1797499800000);
constexpr int Madrid = 60;

qint64 todayDay() {
    return (Today + Madrid * Minute) / DayMs;
}

// A number the SQL gives, read through a connection of its own: what another program (the
// next start of the window) would find in the file.
qint64 fromTheFile(const QString& folder, const char* sql) {
    SqliteDatabase db;
    const JournalOpening o = openJournal(db, folder + JournalFileName, JournalAccess::Read, 5000);
    if (o.state != JournalOpening::Ready)
        return -1;
    qint64 value = -1;
    db.queryInt(sql, value);
    return value;
}

QList<TopicFile> topicsOf(const ProgramFolder& folder, const QStringList& names) {
    QList<TopicFile> topics;
    for (const QString& name : names) {
        TopicFile t;
        if (!TopicFile::read(folder.file(name), t).isEmpty())
            qFatal("cannot read %s", qPrintable(name));
        topics.append(t);
    }
    return topics;
}

// The place of the right answer (and of a wrong one) of the question on screen.
int rightPlace(const ExamSitting& s, const ExamPaper& paper) {
    for (int p = 1; p <= 3; ++p)
        if (s.answerText(s.current(), p) == paper.questions[size_t(s.current())].fields[0])
            return p;
    return 0;
}
int wrongPlace(const ExamSitting& s, const ExamPaper& paper) {
    return rightPlace(s, paper) % 3 + 1;
}
// The field (ChosenAnswer) that stands at a place of the question on screen.
int fieldAt(const ExamSitting& s, const ExamPaper& paper, int place) {
    const auto& fields = paper.questions[size_t(s.current())].fields;
    return int(std::find(fields.begin(), fields.end(), s.answerText(s.current(), place)) -
               fields.begin());
}

// The identity of question `n` of a numbered topic.
QuestionIdentity numbered(int n) {
    const Question q = numberedQuestion(n);
    TopicRecord r;
    for (int f = 0; f < 4; ++f)
        r.store(f, q[size_t(f)]);
    return questionIdentity(r.bytes().toByteArray());
}

// A session's answer written as the program writes it, `daysAgo` days before today.
void sessionAnswer(const ProgramFolder& folder, const QString& topic, int record, bool right,
                   int daysAgo) {
    FakeJournalClock clock(Today - qint64(daysAgo) * DayMs, Madrid);
    const QString path = folder.path(); // the journal keeps a reference to it
    StudyJournal journal(path);
    journal.setClock(&clock);
    journal.beginSession(StudyKind::Session, topic);
    journal.recordAnswer(record, numbered(record),
                         right ? ChosenAnswer::Right : ChosenAnswer::FirstWrong, 1, 3000);
    journal.endSession(SessionEnd::Finished);
    journal.close();
}

} // namespace

class TestSittingJournal : public QObject {
    Q_OBJECT

  private slots:
    void aVersion6JournalGainsTheSittingsTables();
    void eventsAreInTheFileAsTheyHappen();
    void takenUpFromTheFileAsItStood();
    void theUnfinishedAloneAreReadWhenAsked();
    void aJournalThatCannotBeWrittenIsSaidAndTheSittingGoesOn();
    void aWriteHeldUpByAnotherProgramIsWrittenLater();
    void theReviewTakesTheLastAnswerAndABlankAsNotKnown();
    void theReportAndTheScoresHoldTheSittings();
};

// A journal of the layout before the sittings' tables gains them when a sitting opens it, and
// keeps its answers.
void TestSittingJournal::aVersion6JournalGainsTheSittingsTables() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Leyes.pre"), 3);
    sessionAnswer(folder, QStringLiteral("Leyes.pre"), 1, true, 2);
    {
        SqliteDatabase db;
        QCOMPARE(int(openJournal(db, folder.path() + JournalFileName, JournalAccess::Record, 1000)
                         .state),
                 int(JournalOpening::Ready));
        QCOMPARE(turnJournalBackTo(db, 6), SQLITE_OK);
    }
    const ExamPaper paper =
        drawPaper(topicsOf(folder, {QStringLiteral("Leyes.pre")}), 2, 5, Penalty{}, Minute);
    FakeJournalClock clock(Today, Madrid);
    JournalSittingRecorder recorder(folder.path());
    QCOMPARE(recorder.open(), QString());
    ExamSitting s(paper, clock, recorder);
    QVERIFY(s.choose(1));
    const QString& f = folder.path();
    QCOMPARE(fromTheFile(f, "PRAGMA user_version"), qint64(JournalSchemaVersion));
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM sitting_topics"), 1);
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_events"), 1);
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM answers"), 1);
}

void TestSittingJournal::eventsAreInTheFileAsTheyHappen() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Historia.pre"), 5);
    const ExamPaper paper = drawPaper(topicsOf(folder, {QStringLiteral("Historia.pre")}), 4, 9,
                                      Penalty{1, 3}, 10 * Minute);
    FakeJournalClock clock(Today, Madrid);
    JournalSittingRecorder recorder(folder.path());
    QCOMPARE(recorder.open(), QString());
    ExamSitting s(paper, clock, recorder);
    QVERIFY(recorder.sitting() > 0);
    const QString& f = folder.path();
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_sittings"), 1);
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_questions"), 4);
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM sitting_topics"), 1);
    QCOMPARE(fromTheFile(f, "SELECT seed * 100 + penalty_denominator FROM exam_sittings"), 903);
    QCOMPARE(fromTheFile(f, "SELECT allowed_ms FROM exam_sittings"), 10 * Minute);

    // Each move, and the row the file holds right after it (another connection reads it).
    struct Move {
        const char* what;
        std::function<void()> make;
        const char* lastRow; // kind, number, chosen (-1 a blank), position, flagged, used_ms
        qint64 expected;
    };
    const char* const last =
        "SELECT kind * 1000000000 + ifnull(number, 0) * 10000000 + ifnull(chosen, 9) * 1000000 "
        "+ ifnull(position, 0) * 100000 + ifnull(flagged, 0) * 10000 + used_ms / 1000 "
        "FROM exam_events ORDER BY id DESC LIMIT 1";
    const int wrong1 = wrongPlace(s, paper);
    const int right1 = rightPlace(s, paper);
    const qint64 wrongField = fieldAt(s, paper, wrong1);
    const std::vector<Move> moves = {
        {"a wrong answer", [&] { clock.advance(5000), s.choose(wrong1); }, last,
         1'000'000'000 + 1 * 10'000'000 + 1'000'000 * wrongField + 100'000 * wrong1 + 5},
        {"changed for the right one", [&] { clock.advance(2000), s.choose(right1); }, last,
         1'000'000'000 + 1 * 10'000'000 + 0 + 100'000 * right1 + 7},
        {"cleared: a blank", [&] { clock.advance(1000), s.clear(); }, last,
         1'000'000'000 + 1 * 10'000'000 + 9 * 1'000'000 + 0 + 8},
        {"flagged", [&] { clock.advance(1000), s.setFlag(true); }, last,
         2'000'000'000 + 1 * 10'000'000 + 9 * 1'000'000 + 10'000 + 9},
        {"the time, after 15 s", [&] { clock.advance(15'000), s.tick(); }, last,
         3'000'000'000 + 9 * 1'000'000 + 24},
        {"the second question answered right",
         [&] { clock.advance(1000), s.goTo(1), s.choose(rightPlace(s, paper)); },
         "SELECT chosen * 10 + number FROM exam_events ORDER BY id DESC LIMIT 1", 2},
    };
    qint64 rows = 0;
    for (const Move& m : moves) {
        m.make();
        ++rows;
        QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_events"), rows);
        if (fromTheFile(f, m.lastRow) != m.expected)
            QFAIL(qPrintable(QStringLiteral("after %1 the last row reads %2, not %3")
                                 .arg(QString::fromLatin1(m.what))
                                 .arg(fromTheFile(f, m.lastRow))
                                 .arg(m.expected)));
    }
    clock.advance(3000);
    QVERIFY(s.handIn());
    // The two questions never answered get their blank rows, then the hand-in; then the
    // journal is closed (no -wal left when nobody else has it open).
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_events"), rows + 3);
    QCOMPARE(fromTheFile(f, "SELECT count(*) FROM exam_events WHERE kind = 1 AND chosen IS NULL "
                            "AND position = 0"),
             3);
    QCOMPARE(fromTheFile(f, "SELECT hand_in FROM exam_events WHERE kind = 4"), 1);
    QVERIFY(!QFile::exists(f + JournalFileName + QStringLiteral("-wal")));
}

void TestSittingJournal::takenUpFromTheFileAsItStood() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Leyes.pre"), 6);
    const ExamPaper paper =
        drawPaper(topicsOf(folder, {QStringLiteral("Leyes.pre")}), 5, 4, Penalty{}, 20 * Minute);
    FakeJournalClock clock(Today, Madrid);
    std::vector<int> chosen;
    {
        JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        ExamSitting s(paper, clock, recorder);
        clock.advance(Minute);
        s.choose(2);
        s.goTo(2);
        s.setFlag(true);
        s.choose(rightPlace(s, paper));
        clock.advance(Minute);
        s.tick(); // the time recorded
        clock.advance(10'000);
        for (int q = 0; q < s.count(); ++q)
            chosen.push_back(s.chosen(q));
        // The window is killed here: neither the sitting nor the journal ends.
    }
    std::vector<RecordedSitting> sittings;
    QCOMPARE(readRecordedSittings(folder.path(), sittings), QString());
    QCOMPARE(sittings.size(), size_t(1));
    const RecordedSitting& r = sittings[0];
    QVERIFY(!r.handedIn);
    QCOMPARE(r.startedMs, Today);
    QCOMPARE(r.paper.questions.size(), paper.questions.size());
    for (size_t i = 0; i < paper.questions.size(); ++i) {
        QCOMPARE(r.paper.questions[i].text, paper.questions[i].text);
        QCOMPARE(r.paper.questions[i].fields, paper.questions[i].fields);
        QCOMPARE(r.paper.questions[i].identity, paper.questions[i].identity);
    }
    QCOMPARE(r.paper.seed, paper.seed);

    JournalSittingRecorder again(folder.path());
    QCOMPARE(again.open(), QString());
    again.continueSitting(r.id);
    const auto s = ExamSitting::takenUp(r.paper, r.events, clock, again);
    QCOMPARE(s->state(), ExamSitting::State::Waiting);
    for (int q = 0; q < s->count(); ++q)
        QCOMPARE(s->chosen(q), chosen[size_t(q)]);
    QVERIFY(s->flagged(2));
    QCOMPARE(s->current(), 2);
    QCOMPARE(s->remainingMs(), 18 * Minute); // the time of the last row, not of the kill
    QVERIFY(s->goOn());
    clock.advance(Minute);
    s->goTo(4);
    s->choose(1);
    QVERIFY(s->handIn());
    std::vector<RecordedSitting> after;
    QCOMPARE(readRecordedSittings(folder.path(), after), QString());
    QCOMPARE(after.size(), size_t(1)); // the same sitting went on
    QVERIFY(after[0].handedIn);
    const auto corrected = ExamSitting::takenUp(after[0].paper, after[0].events, clock, again);
    QCOMPARE(corrected->correction()->hundredths, s->correction()->hundredths);
    QCOMPARE(corrected->correction()->usedMs, 3 * Minute);
}

// The window's start reads only the sittings left unfinished, each whole: its paper and its
// events, as the full read gives them.
void TestSittingJournal::theUnfinishedAloneAreReadWhenAsked() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Leyes.pre"), 6);
    FakeJournalClock clock(Today, Madrid);
    for (int seed = 1; seed <= 3; ++seed) {
        const ExamPaper paper = drawPaper(topicsOf(folder, {QStringLiteral("Leyes.pre")}), seed + 1,
                                          seed, Penalty{}, 20 * Minute);
        JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        ExamSitting s(paper, clock, recorder);
        clock.advance(Minute);
        s.choose(1);
        if (seed != 2) // the second is left as a killed window leaves it
            QVERIFY(s.handIn());
    }
    std::vector<RecordedSitting> all, unfinished;
    QCOMPARE(readRecordedSittings(folder.path(), all), QString());
    QCOMPARE(readRecordedSittings(folder.path(), unfinished, true), QString());
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(unfinished.size(), size_t(1));
    const RecordedSitting& r = unfinished[0];
    QCOMPARE(r.id, all[1].id);
    QVERIFY(!r.handedIn);
    QCOMPARE(r.paper.seed, quint64(2));
    QCOMPARE(r.paper.questions.size(), size_t(3));
    QCOMPARE(r.paper.topics, all[1].paper.topics);
    QCOMPARE(r.events.size(), all[1].events.size());
    QCOMPARE(r.events.size(), size_t(1));
}

void TestSittingJournal::aJournalThatCannotBeWrittenIsSaidAndTheSittingGoesOn() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Leyes.pre"), 3);
    const QByteArray notAJournal = QByteArray("esto no es un historial ").repeated(400);
    folder.writeBytes(JournalFileName, notAJournal);
    const ExamPaper paper =
        drawPaper(topicsOf(folder, {QStringLiteral("Leyes.pre")}), 3, 1, Penalty{});
    JournalSittingRecorder recorder(folder.path());
    const QString why = recorder.open();
    QVERIFY2(why.startsWith(QStringLiteral("este simulacro no se guarda en el historial ")),
             qPrintable(why));
    QCOMPARE(recorder.failure(), why);
    FakeJournalClock clock(Today, Madrid);
    ExamSitting s(paper, clock, recorder);
    QVERIFY(s.choose(1));
    QVERIFY(s.handIn());
    QVERIFY(s.correction());
    // Never touched: the program sets a damaged journal aside as it is.
    QCOMPARE(folder.readBytes(JournalFileName), notAJournal);
}

// A write another program holds up past the wait is kept and written with the next event, in
// order, so that the sitting handed in is never offered again; one held up through the
// hand-in's tries is said so, and offered again.
void TestSittingJournal::aWriteHeldUpByAnotherProgramIsWrittenLater() {
    for (const bool heldThroughTheHandIn : {false, true}) {
        ProgramFolder folder;
        folder.writeNumberedTopic(QStringLiteral("Leyes.pre"), 3);
        const ExamPaper paper =
            drawPaper(topicsOf(folder, {QStringLiteral("Leyes.pre")}), 3, 1, Penalty{});
        JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        QStringList said;
        recorder.setFailureHandler([&said](const QString& why) { said << why; });
        FakeJournalClock clock(Today, Madrid);
        ExamSitting s(paper, clock, recorder);
        QVERIFY(recorder.sitting() > 0);

        SqliteDatabase other;
        QCOMPARE(
            int(openJournal(other, folder.path() + JournalFileName, JournalAccess::Record, 1000)
                    .state),
            int(JournalOpening::Ready));
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        QVERIFY(s.choose(1)); // held up: kept
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("esta respuesta aún no está en el historial ")),
                 qPrintable(said[0]));
        QVERIFY(s.choose(2)); // still held up: kept, and not said again
        QCOMPARE(said.size(), 1);
        if (!heldThroughTheHandIn)
            QCOMPARE(other.exec("COMMIT"), SQLITE_OK);
        QVERIFY(s.handIn());
        if (heldThroughTheHandIn) {
            QCOMPARE(said.size(), 2);
            QVERIFY2(said[1].startsWith(
                         QStringLiteral("la ventana ofrecerá de nuevo este simulacro al abrirse")),
                     qPrintable(said[1]));
            QCOMPARE(other.exec("COMMIT"), SQLITE_OK);
        } else {
            QCOMPARE(said.size(), 1);
            QCOMPARE(recorder.failure(), QString());
        }
        other.close();

        std::vector<RecordedSitting> unfinished;
        QCOMPARE(readRecordedSittings(folder.path(), unfinished, true), QString());
        QCOMPARE(unfinished.size(), size_t(heldThroughTheHandIn ? 1 : 0));
        std::vector<RecordedSitting> all;
        QCOMPARE(readRecordedSittings(folder.path(), all, false), QString());
        QCOMPARE(all.size(), size_t(1));
        if (!heldThroughTheHandIn) {
            // Both answers to the first question (the second changing the first) and the
            // hand-in, in the order given.
            std::vector<int> positions;
            for (const SittingEvent& e : all[0].events)
                if (e.kind == SittingEvent::Kind::Answer && e.question == 0)
                    positions.push_back(e.position);
            QCOMPARE(positions, std::vector<int>({1, 2}));
            QVERIFY(all[0].handedIn);
        }
    }
}

// A question right on two days some days ago is not due tomorrow; the same question sat in an
// exam this morning counts by its last answer there: right, it stays not due; wrong or blank,
// it is due tomorrow. An exam not handed in counts for nothing, and a question answered only in an
// exam is no longer new.
void TestSittingJournal::theReviewTakesTheLastAnswerAndABlankAsNotKnown() {
    struct Case {
        const char* name;
        const char* moves; // on question 1 of the exam: r right, w wrong, x clear
        bool handIn;
        bool due;
    };
    const Case cases[] = {
        {"no exam", "", false, false},
        {"wrong then changed to right", "wr", true, false},
        {"right then changed to wrong", "rw", true, true},
        {"right then cleared: a blank", "rx", true, true},
        {"never answered: a blank at the hand-in", "", true, true},
        {"wrong, not handed in", "w", false, false},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 2);
        // Question 1 right on two days: not due before the day after tomorrow.
        sessionAnswer(folder, QStringLiteral("Tema.pre"), 1, true, 10);
        sessionAnswer(folder, QStringLiteral("Tema.pre"), 1, true, 8);
        if (QString::fromLatin1(c.name) != QLatin1String("no exam")) {
            ExamPaper paper =
                drawPaper(topicsOf(folder, {QStringLiteral("Tema.pre")}), 2, 3, Penalty{});
            // Question 1 first, question 2 second, whatever the draw.
            std::sort(
                paper.questions.begin(), paper.questions.end(),
                [](const ExamQuestion& a, const ExamQuestion& b) { return a.record < b.record; });
            FakeJournalClock clock(Today - 2 * 3600'000, Madrid);
            JournalSittingRecorder recorder(folder.path());
            QCOMPARE(recorder.open(), QString());
            ExamSitting s(paper, clock, recorder);
            for (const char* m = c.moves; *m; ++m) {
                clock.advance(1000);
                if (*m == 'r')
                    s.choose(rightPlace(s, paper));
                else if (*m == 'w')
                    s.choose(wrongPlace(s, paper));
                else
                    s.clear();
            }
            s.goTo(1);
            s.choose(rightPlace(s, paper)); // question 2 right
            if (c.handIn)
                s.handIn();
        }
        QList<TopicFile> named = topicsOf(folder, {QStringLiteral("Tema.pre")});
        ReviewRequest request; // for tomorrow: a question failed today is due then
        request.today = todayDay() + 1;
        ReviewPlan plan;
        QCOMPARE(planReview(folder.path(), named, request, Fsrs(), plan), QString());
        bool due = false;
        bool secondNew = false;
        for (const ReviewQuestion& q : plan.questions) {
            due = due || (q.question == numbered(1) && !q.isNew);
            secondNew = secondNew || (q.question == numbered(2) && q.isNew);
        }
        if (due != c.due)
            QFAIL(qPrintable(QStringLiteral("%1: question 1 is %2due")
                                 .arg(QString::fromLatin1(c.name), due ? "" : "not ")));
        // Answered in an exam handed in, question 2 is no new question any more.
        QCOMPARE(secondNew, !c.handIn);
    }
}

void TestSittingJournal::theReportAndTheScoresHoldTheSittings() {
    ProgramFolder folder;
    folder.writeNumberedTopic(QStringLiteral("Tema.pre"), 4);
    sessionAnswer(folder, QStringLiteral("Tema.pre"), 1, true, 3);
    ExamPaper paper =
        drawPaper(topicsOf(folder, {QStringLiteral("Tema.pre")}), 4, 5, Penalty{1, 3}, 8 * Minute);
    FakeJournalClock clock(Today - 3600'000, Madrid);
    int hundredths = 0;
    {
        JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        ExamSitting s(paper, clock, recorder);
        s.choose(rightPlace(s, paper)); // right
        s.goTo(1);
        s.choose(wrongPlace(s, paper)); // wrong
        s.goTo(2);
        s.choose(wrongPlace(s, paper));
        s.choose(rightPlace(s, paper)); // changed to right
        clock.advance(5 * Minute + 30'000);
        s.handIn(); // the fourth blank
        hundredths = s.correction()->hundredths;
    }
    // An exam begun and left unfinished: no score, no answers counted.
    {
        JournalSittingRecorder recorder(folder.path());
        QCOMPARE(recorder.open(), QString());
        ExamSitting s(paper, clock, recorder);
        s.choose(1);
    }
    QCOMPARE(hundredths, 417); // (2 − 1/3) / 4 × 10 = 4,1666…

    JournalReader reader;
    QCOMPARE(reader.open(folder.path() + JournalFileName).state, JournalOpening::Ready);
    QCOMPARE(reader.beginRead(), SQLITE_OK);
    std::vector<ExamScores> exams;
    QCOMPARE(examScores(reader, std::nullopt, exams), SQLITE_DONE);
    reader.endRead();
    QCOMPARE(exams.size(), size_t(1));
    QVERIFY(exams[0].sitting > 0);
    QCOMPARE(exams[0].attempts.size(), size_t(1));
    const ExamAttempt& a = exams[0].attempts[0];
    QCOMPARE(a.hundredths, hundredths);
    QCOMPARE(a.right, 2);
    QCOMPARE(a.wrong, 1);
    QCOMPARE(a.blank, 1);
    QCOMPARE(exams[0].usedMs, 5 * Minute + 30'000);
    const QString text =
        examReportText(exams, {folder.path() + JournalFileName, Today, Madrid}, std::nullopt);
    QVERIFY2(text.contains(QStringLiteral(
                 "\nSimulacro del 17 dic 2026, 09:30 en la ventana de estudio: 4 preguntas (4 de "
                 "Tema.pre); penalización 1/3 por fallo; semilla 5; 8 min\n  17 dic 2026, 09:30: "
                 "4,17 sobre 10 (2 aciertos, 1 fallo y 1 en blanco) en 5 min 30 s\n")),
             qPrintable(text));

    // The report counts the exam's answers beside the session's: 1 + 4, right 1 + 2.
    FiguresRequest request;
    request.topics = topicsOf(folder, {QStringLiteral("Tema.pre")});
    request.nowUtcMs = Today;
    request.nowOffsetMinutes = Madrid;
    StudyFigures figures;
    QCOMPARE(studyFigures(&reader, request, figures), SQLITE_DONE);
    QCOMPARE(figures.answers, 5);
    QCOMPARE(figures.right, 3);
    QCOMPARE(figures.topics[0].answeredEver, 4);
}

QTEST_GUILESS_MAIN(TestSittingJournal)
#include "test_sitting_journal.moc"
