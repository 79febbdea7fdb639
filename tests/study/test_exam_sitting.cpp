// A mock exam's sitting without widgets, on a clock of the test's: the paper drawn as
// trasvelo-temario simulacro draws it, the answers' order of the sitting, answers changed and
// cleared, flags, the countdown with its warnings and its end, the hand-in and its
// correction by topic, and a sitting taken up again from what it recorded.
#include "fakes.h"
#include "harness.h"
#include "temario_run.h"

#include "study/exam_score.h"
#include "study/exam_sitting.h"
#include "study/mock_exam.h"
#include "topics/regpre.h"

#include <QTest>

#include <map>

using namespace trasvelo;
using namespace trasvelo::study;
using trasvelo::testing::FakeJournalClock;

namespace {

constexpr qint64 Start = 1'730'000'000'000; // a day of 2024, 10:13 UTC
constexpr int Madrid = 60;
constexpr qint64 Minute = 60'000;

// Topics of `n` questions each, "<name> n?" with its right answer "bien n" and wrong ones.
QByteArray topicRecords(const QString& name, int n) {
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        RegPre r;
        r.set(QStringLiteral("%1 %2?").arg(name).arg(i),
              QStringLiteral("bien %1 %2").arg(name).arg(i),
              QStringLiteral("mal uno %1 %2").arg(name).arg(i),
              QStringLiteral("mal dos %1 %2").arg(name).arg(i));
        bytes += r.toBytes();
    }
    return bytes;
}

// A paper of six questions, four of "Tema A.pre" and two of "Tema B.pre", with a penalty of
// 1/2, six minutes, and an explanation for every question of Tema B.
ExamPaper sixQuestions(quint64 seed = 7) {
    ExamPaper p =
        drawPaper({TopicFile(topicRecords(QStringLiteral("A"), 4), QStringLiteral("Tema A.pre")),
                   TopicFile(topicRecords(QStringLiteral("B"), 2), QStringLiteral("Tema B.pre"))},
                  6, seed, Penalty{1, 2});
    for (ExamQuestion& q : p.questions)
        if (q.topic == 1)
            q.explanation = QStringLiteral("Porque sí, %1.").arg(q.record);
    return p;
}

// The place of a field in the sitting, 1 to 3.
int placeOf(const ExamSitting& s, const ExamPaper& paper, int question, ChosenAnswer field) {
    for (int p = 1; p <= 3; ++p)
        if (s.answerText(question, p) == paper.questions[size_t(question)].fields[size_t(field)])
            return p;
    return 0;
}

// The sheet in one line: each question's letter or "-", "*" when flagged, ">" before the one
// on screen.
QString sheetOf(const ExamSitting& s) {
    QStringList boxes;
    for (int q = 0; q < s.count(); ++q)
        boxes << QStringLiteral("%1%2%3")
                     .arg(q == s.current() ? QStringLiteral(">") : QString())
                     .arg(s.chosen(q) ? QString(QChar(u'A' + s.chosen(q) - 1))
                                      : QStringLiteral("-"))
                     .arg(s.flagged(q) ? QStringLiteral("*") : QString());
    return boxes.join(QLatin1Char(' '));
}

// The events in one line: "A0B" an answer (question 0, place B; "-" a blank), "F0+" and "F0-"
// a flag on and off, "T" the time, "H1" the end (how).
QString eventsOf(const std::vector<SittingEvent>& events) {
    QStringList out;
    for (const SittingEvent& e : events) {
        switch (e.kind) {
        case SittingEvent::Kind::Answer:
            out << QStringLiteral("A%1%2")
                       .arg(e.question)
                       .arg(e.position ? QString(QChar(u'A' + e.position - 1))
                                       : QStringLiteral("-"));
            break;
        case SittingEvent::Kind::Flag:
            out << QStringLiteral("F%1%2").arg(e.question).arg(e.flagged ? '+' : '-');
            break;
        case SittingEvent::Kind::Time:
            out << QStringLiteral("T");
            break;
        case SittingEvent::Kind::HandedIn:
            out << QStringLiteral("H%1").arg(int(e.handIn));
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

// Plays moves written as words: "a"/"b"/"c" choose, "x" clears, "m" flags, "u" unflags,
// "g3" goes to question 3 (from 0), "w20" waits 20 seconds, "t" looks at the clock, "e"
// hands in. False when a move was refused.
bool play(ExamSitting& s, FakeJournalClock& clock, const QString& moves) {
    bool all = true;
    for (const QString& m : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar k = m.at(0);
        if (k == u'a' || k == u'b' || k == u'c')
            all &= s.choose(k.unicode() - u'a' + 1);
        else if (k == u'x')
            all &= s.clear();
        else if (k == u'm')
            all &= s.setFlag(true);
        else if (k == u'u')
            all &= s.setFlag(false);
        else if (k == u'g')
            all &= s.goTo(m.mid(1).toInt());
        else if (k == u'w')
            clock.advance(m.mid(1).toLongLong() * 1000);
        else if (k == u't')
            s.tick();
        else if (k == u'e')
            all &= s.handIn();
    }
    return all;
}

// A recorder that keeps, beside each event, the sheet as it was when it was recorded.
class SnapshotRecorder : public MemorySittingRecorder {
  public:
    void record(const SittingEvent& e) override {
        MemorySittingRecorder::record(e);
        if (sitting)
            sheets.push_back(sheetOf(*sitting));
    }
    const ExamSitting* sitting = nullptr;
    std::vector<QString> sheets;
};

} // namespace

class TestExamSitting : public QObject {
    Q_OBJECT
  private slots:
    void paperIsSimulacrosDraw();
    void answerOrdersAreFixedAndEven();
    void moves_data();
    void moves();
    void warnings_data();
    void warnings();
    void clockRunsOut();
    void timeIsRecordedNowAndThen();
    void handInCorrects();
    void scoreByThePublicExamRule_data();
    void scoreByThePublicExamRule();
    void takenUpAsItWasAtEachEvent();
    void takenUpGoesOnWithTheTimeItHad();
    void takenUpEndings();
};

// The same seed gives the same questions as `trasvelo-temario simulacro`, in the same order:
// a question in two topics counts once; the time allowed is a minute a question.
void TestExamSitting::paperIsSimulacrosDraw() {
    testing::ProgramFolder folder;
    QByteArray a = topicRecords(QStringLiteral("A"), 30);
    const QByteArray b = topicRecords(QStringLiteral("B"), 20) +
                         a.mid(5 * RegPre::RecordLength, RegPre::RecordLength);
    folder.writeBytes(QStringLiteral("Tema A.pre"), a);
    folder.writeBytes(QStringLiteral("Tema B.pre"), b);
    const testing::TemarioRun run =
        testing::runTemario({"simulacro", "--carpeta", folder.path(), "Tema A", "Tema B",
                             "--preguntas", "12", "--semilla", "4242"});
    QCOMPARE(run.code, 0);
    const QByteArray written = folder.readBytes(QStringLiteral("Simulacro.pre"));
    QCOMPARE(written.size(), 12 * RegPre::RecordLength);

    const ExamPaper paper = drawPaper(
        {TopicFile(a, QStringLiteral("Tema A.pre")), TopicFile(b, QStringLiteral("Tema B.pre"))},
        12, 4242, {});
    QCOMPARE(int(paper.questions.size()), 12);
    QCOMPARE(paper.allowedMs, 12 * Minute);
    for (int i = 0; i < 12; ++i) {
        const RegPre r =
            RegPre::fromBytes(written.mid(i * RegPre::RecordLength, RegPre::RecordLength));
        const ExamQuestion& q = paper.questions[size_t(i)];
        QCOMPARE(q.text, trimTrailingSpaces(r.TexPre));
        QCOMPARE(q.fields[0], trimTrailingSpaces(r.ResCor));
        QCOMPARE(q.fields[2], trimTrailingSpaces(r.ResFal2));
        QCOMPARE(q.identity, questionIdentity(r));
        // Its own place in its own topic.
        const QByteArray& from = q.topic == 0 ? a : b;
        QCOMPARE(
            questionIdentity(from.mid((q.record - 1) * RegPre::RecordLength, RegPre::RecordLength)),
            q.identity);
    }
    // Tema B's copy of A's sixth question is never drawn from Tema B.
    const ExamPaper all = drawPaper(
        {TopicFile(a, QStringLiteral("Tema A.pre")), TopicFile(b, QStringLiteral("Tema B.pre"))},
        100, 1, {});
    QCOMPARE(int(all.questions.size()), 50);
    for (const ExamQuestion& q : all.questions)
        QVERIFY(!(q.topic == 1 && q.record == 21));
}

// The answers' order is the documented rule's: the same for a seed on every run (pinned
// here), different for another seed, and each of the six orders as likely.
void TestExamSitting::answerOrdersAreFixedAndEven() {
    const auto text = [](const std::vector<AnswerOrder>& orders) {
        QString t;
        for (const AnswerOrder& o : orders)
            t += QStringLiteral("%1%2%3 ").arg(int(o[0])).arg(int(o[1])).arg(int(o[2]));
        return t.trimmed();
    };
    QCOMPARE(text(answerOrders(7, 8)), text(answerOrders(7, 8)));
    // From tests/study/answer_orders.py, the rule written again in Python.
    QCOMPARE(text(answerOrders(7, 8)), QStringLiteral("102 021 201 210 120 201 210 021"));
    QCOMPARE(text(answerOrders(0, 4)), QStringLiteral("201 012 210 201"));
    QCOMPARE(text(answerOrders(MaxSeed, 5)), QStringLiteral("201 102 120 201 120"));
    QVERIFY(text(answerOrders(8, 8)) != text(answerOrders(7, 8)));
    // The first questions of a longer paper stand as in a shorter one.
    QCOMPARE(text(answerOrders(7, 30)).left(31), text(answerOrders(7, 8)));

    std::map<QString, int> seen;
    std::array<int, 3> rightAt{};
    const int n = 6000;
    for (const AnswerOrder& o : answerOrders(123456789, n)) {
        ++seen[QStringLiteral("%1%2%3").arg(int(o[0])).arg(int(o[1])).arg(int(o[2]))];
        for (int p = 0; p < 3; ++p)
            if (o[size_t(p)] == ChosenAnswer::Right)
                ++rightAt[size_t(p)];
    }
    QCOMPARE(int(seen.size()), 6);
    // 1000 expected each; 4.7 standard deviations (about 30) either side.
    for (const auto& [order, times] : seen)
        QVERIFY2(times > 850 && times < 1150,
                 qPrintable(QStringLiteral("%1: %2").arg(order).arg(times)));
    for (int times : rightAt)
        QVERIFY2(times > 1800 && times < 2200, qPrintable(QString::number(times)));

    // The sitting shows its answers in that order.
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    const ExamPaper paper = sixQuestions();
    ExamSitting s(paper, clock, recorder);
    const std::vector<AnswerOrder> orders = answerOrders(paper.seed, 6);
    for (int q = 0; q < 6; ++q)
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(s.answerText(q, p),
                     paper.questions[size_t(q)].fields[size_t(orders[size_t(q)][size_t(p - 1)])]);
}

void TestExamSitting::moves_data() {
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("events");
    QTest::newRow("nothing done") << ""
                                  << ">- - - - - -"
                                  << "";
    QTest::newRow("an answer") << "b"
                               << ">B - - - - -"
                               << "A0B";
    QTest::newRow("a change keeps the last") << "a c"
                                             << ">C - - - - -"
                                             << "A0A A0C";
    QTest::newRow("the same answer again records nothing") << "b b"
                                                           << ">B - - - - -"
                                                           << "A0B";
    QTest::newRow("cleared is a blank, recorded") << "a x"
                                                  << ">- - - - - -"
                                                  << "A0A A0-";
    QTest::newRow("clearing a blank records nothing") << "x"
                                                      << ">- - - - - -"
                                                      << "";
    QTest::newRow("answered again after a blank") << "a x b"
                                                  << ">B - - - - -"
                                                  << "A0A A0- A0B";
    QTest::newRow("flagged and unflagged") << "m u"
                                           << ">- - - - - -"
                                           << "F0+ F0-";
    QTest::newRow("flagged twice records once") << "m m"
                                                << ">-* - - - - -"
                                                << "F0+";
    QTest::newRow("flagged and answered") << "m c"
                                          << ">C* - - - - -"
                                          << "F0+ A0C";
    QTest::newRow("moves about the sheet") << "g3 a g5 m g1 c g3 b"
                                           << "- C - >B - -*"
                                           << "A3A F5+ A1C A3B";
    QTest::newRow("a question off the paper is no move") << "g9 a"
                                                         << ">A - - - - -"
                                                         << "A0A";
}

// Answers given, changed and cleared, flags, and moves about the paper: the sheet after
// them, and the rows recorded (a change is a new row; a blank is a row).
void TestExamSitting::moves() {
    QFETCH(QString, moves);
    QFETCH(QString, sheet);
    QFETCH(QString, events);
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamSitting s(sixQuestions(), clock, recorder);
    QVERIFY(recorder.paper.has_value());
    QCOMPARE(recorder.startedUtcMs, Start);
    play(s, clock, moves);
    QCOMPARE(sheetOf(s), sheet);
    QCOMPARE(eventsOf(recorder.events), events);
    QCOMPARE(s.state(), ExamSitting::State::Running);
    QVERIFY(!s.correction()); // nothing said of right or wrong before the hand-in
}

void TestExamSitting::warnings_data() {
    QTest::addColumn<int>("minutes"); // allowed
    QTest::addColumn<int>("stepSeconds");
    QTest::addColumn<QString>("heard"); // "warning@seconds used"
    QTest::newRow("an hour, looked at every second") << 60 << 1 << "10@3000 5@3300 1@3540";
    QTest::newRow("ten minutes: not told of ten") << 10 << 1 << "5@300 1@540";
    QTest::newRow("three minutes") << 3 << 1 << "1@120";
    QTest::newRow("a minute: no warning") << 1 << 1 << "";
    // A look that comes late tells only the smallest mark passed.
    QTest::newRow("looked at every seven minutes") << 15 << 420 << "10@420 1@840";
}

// The warnings at 10, 5 and 1 minutes left, each once, when the clock passes them.
void TestExamSitting::warnings() {
    QFETCH(int, minutes);
    QFETCH(int, stepSeconds);
    QFETCH(QString, heard);
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamPaper paper = sixQuestions();
    paper.allowedMs = minutes * Minute;
    ExamSitting s(paper, clock, recorder);
    QStringList told;
    while (s.state() == ExamSitting::State::Running) {
        clock.advance(stepSeconds * 1000);
        if (const int w = s.tick())
            told << QStringLiteral("%1@%2").arg(w).arg(s.usedMs() / 1000);
    }
    QCOMPARE(told.join(QLatin1Char(' ')), heard);
}

// At 0 the exam is handed in as it stands: by the look at the clock, or by the next move.
void TestExamSitting::clockRunsOut() {
    for (const bool byMove : {false, true}) {
        FakeJournalClock clock(Start, Madrid);
        MemorySittingRecorder recorder;
        ExamPaper paper = sixQuestions();
        paper.allowedMs = 2 * Minute;
        ExamSitting s(paper, clock, recorder);
        QVERIFY(play(s, clock, "b w30 g2 c w60 x w29"));
        QCOMPARE(s.remainingMs(), 1000);
        QVERIFY(s.choose(1)); // still in time
        clock.advance(1000);
        QCOMPARE(s.remainingMs(), 0);
        if (byMove)
            QVERIFY(!s.choose(3));
        else
            s.tick();
        QCOMPARE(s.state(), ExamSitting::State::HandedIn);
        QVERIFY(s.correction());
        QCOMPARE(s.correction()->handIn, HandIn::TimeUp);
        QCOMPARE(s.correction()->usedMs, 2 * Minute);
        QCOMPARE(s.chosen(2), 1); // the refused move changed nothing
        // The questions never answered get their blank row, then the end.
        QCOMPARE(eventsOf(recorder.events), QStringLiteral("A0B A2C A2- A2A A1- A3- A4- A5- H2"));
        // Later, and long after, nothing moves and nothing is recorded.
        clock.advance(10 * Minute);
        QVERIFY(!s.goTo(0));
        QVERIFY(!s.setFlag(true));
        QVERIFY(!s.handIn());
        QCOMPARE(s.tick(), 0);
        QCOMPARE(s.usedMs(), 2 * Minute);
        QCOMPARE(int(recorder.events.size()), 9);
    }
}

// While nothing else is recorded, the time used is, every TimeRecordMs; every row says the
// time used and the time of day.
void TestExamSitting::timeIsRecordedNowAndThen() {
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamSitting s(sixQuestions(), clock, recorder);
    play(s, clock, "w10 t w4 t w1 t w1 t a w14 t w1 t w30 t");
    QCOMPARE(eventsOf(recorder.events), QStringLiteral("T A0A T T"));
    const std::vector<qint64> used{15'000, 16'000, 31'000, 61'000};
    for (size_t i = 0; i < used.size(); ++i) {
        QCOMPARE(recorder.events[i].usedMs, used[i]);
        QCOMPARE(recorder.events[i].utcMs, Start + used[i]);
        QCOMPARE(recorder.events[i].utcOffsetMinutes, Madrid);
    }
}

// "Entregar": the counts it asks with, then the correction: the score, the tally by topic,
// the time, and every question with the answer chosen, the right one and its explanation.
void TestExamSitting::handInCorrects() {
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    const ExamPaper paper = sixQuestions();
    ExamSitting s(paper, clock, recorder);
    const auto right = [&](int q) { return placeOf(s, paper, q, ChosenAnswer::Right); };
    const auto wrong = [&](int q) { return placeOf(s, paper, q, ChosenAnswer::SecondWrong); };
    // Questions 0, 1 and 2 right, 3 and 4 wrong, 5 blank (answered, then cleared); 1 and 4
    // flagged; question 3 on screen 40 s, the others as the moves say.
    QVERIFY(s.choose(right(0)));
    clock.advance(20'000);
    QVERIFY(s.goTo(1) && s.choose(wrong(1)) && s.setFlag(true) && s.choose(right(1)));
    clock.advance(10'000);
    QVERIFY(s.goTo(2) && s.choose(right(2)));
    QVERIFY(s.goTo(3) && s.choose(wrong(3)));
    clock.advance(40'000);
    QVERIFY(s.goTo(4) && s.choose(wrong(4)) && s.setFlag(true));
    QVERIFY(s.goTo(5) && s.choose(right(5)) && s.clear());
    clock.advance(5'000);
    QCOMPARE(s.answeredCount(), 5);
    QCOMPARE(s.blankCount(), 1);
    QCOMPARE(s.flaggedCount(), 2);
    QVERIFY(!s.correction());
    QVERIFY(s.handIn());
    QCOMPARE(s.state(), ExamSitting::State::HandedIn);
    QVERIFY(!s.handIn());

    const ExamCorrection& c = *s.correction();
    QCOMPARE(c.handIn, HandIn::Student);
    QCOMPARE(c.questions, 6);
    QCOMPARE(c.right, 3);
    QCOMPARE(c.wrong, 2);
    QCOMPARE(c.blank, 1);
    // (3 − 2/2) of 6, out of 10: 3,33.
    QCOMPARE(scoreText(c.hundredths), QStringLiteral("3,33"));
    QCOMPARE(c.usedMs, 75'000);
    QCOMPARE(c.allowedMs, 6 * Minute);
    QCOMPARE(c.perQuestionMs, 12'500);
    QCOMPARE(int(c.byTopic.size()), 2);
    int inA = 0;
    for (const ExamQuestion& q : paper.questions)
        inA += q.topic == 0;
    QCOMPARE(inA, 4);
    int rightA = 0, wrongA = 0, blankA = 0;
    for (int q = 0; q < 6; ++q) {
        const CorrectedQuestion& cq = c.all[size_t(q)];
        const ExamQuestion& pq = paper.questions[size_t(q)];
        QCOMPARE(cq.text, pq.text);
        QCOMPARE(cq.topic, pq.topic);
        QCOMPARE(cq.record, pq.record);
        QCOMPARE(cq.right, right(q));
        QCOMPARE(cq.chosen, q == 5 ? 0 : q == 3 || q == 4 ? wrong(q) : right(q));
        QCOMPARE(cq.answers[size_t(cq.right - 1)], pq.fields[0]);
        QCOMPARE(cq.flagged, q == 1 || q == 4);
        QCOMPARE(cq.explanation, pq.explanation);
        if (pq.topic == 0) {
            rightA += cq.isRight();
            wrongA += !cq.isRight() && !cq.isBlank();
            blankA += cq.isBlank();
        }
    }
    QCOMPARE(c.byTopic[0].topic, QStringLiteral("Tema A.pre"));
    QCOMPARE(c.byTopic[0].right, rightA);
    QCOMPARE(c.byTopic[0].wrong, wrongA);
    QCOMPARE(c.byTopic[0].blank, blankA);
    QCOMPARE(c.byTopic[1].right + c.byTopic[1].wrong + c.byTopic[1].blank, 2);
    QCOMPARE(c.byTopic[0].right + c.byTopic[1].right, 3);
    QCOMPARE(c.all[0].onScreenMs, 20'000);
    QCOMPARE(c.all[3].onScreenMs, 40'000);
    QCOMPARE(c.all[5].onScreenMs, 5'000);
    // Every question has its row, the last one its answer; no blank row is added for a
    // question that has one.
    QCOMPARE(recorder.events.back().kind, SittingEvent::Kind::HandedIn);
    QCOMPARE(recorder.events.back().usedMs, 75'000);
    std::map<int, const SittingEvent*> last;
    for (const SittingEvent& e : recorder.events)
        if (e.kind == SittingEvent::Kind::Answer)
            last[e.question] = &e;
    QCOMPARE(int(last.size()), 6);
    for (int q = 0; q < 6; ++q)
        QCOMPARE(last[q]->position, c.all[size_t(q)].chosen);
    QCOMPARE(last[1]->chosen, std::optional<ChosenAnswer>(ChosenAnswer::Right));
    QVERIFY(!last[5]->chosen.has_value());
    QCOMPARE(last[3]->onScreenMs, 0); // answered as it came on screen
}

void TestExamSitting::scoreByThePublicExamRule_data() {
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("moves"); // r right, w wrong, - blank, question by question
    QTest::addColumn<QString>("score");
    QTest::newRow("all right") << "1/2"
                               << "rrrrrr"
                               << "10,00";
    QTest::newRow("all blank") << "1/2"
                               << "------"
                               << "0,00";
    QTest::newRow("half a mark a wrong one") << "1/2"
                                             << "rrrww-"
                                             << "3,33";
    QTest::newRow("a third") << "1/3"
                             << "rrrww-"
                             << "3,89";
    QTest::newRow("a quarter") << "1/4"
                               << "rrrww-"
                               << "4,17";
    QTest::newRow("no penalty") << "0"
                                << "rrrww-"
                                << "5,00";
    QTest::newRow("more wrong than right is 0") << "1/2"
                                                << "rwwww-"
                                                << "0,00";
}

// The score of the sitting is estadisticas --simulacro's: right − penalty × wrong, blanks 0,
// of 10 with two decimals, never below 0.
void TestExamSitting::scoreByThePublicExamRule() {
    QFETCH(QString, penalty);
    QFETCH(QString, moves);
    QFETCH(QString, score);
    ExamPaper paper = sixQuestions();
    QVERIFY(parsePenalty(penalty, &paper.penalty));
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamSitting s(paper, clock, recorder);
    for (int q = 0; q < 6; ++q) {
        s.goTo(q);
        if (moves[q] != u'-')
            s.choose(placeOf(s, paper, q,
                             moves[q] == u'r' ? ChosenAnswer::Right : ChosenAnswer::FirstWrong));
    }
    s.handIn();
    QCOMPARE(scoreText(s.correction()->hundredths), score);
    QCOMPARE(s.correction()->hundredths,
             examScoreHundredths(int(moves.count(u'r')), int(moves.count(u'w')), 6, paper.penalty));
}

// Cut after any of its events, a sitting taken up again stands as it stood then: the same
// answers, flags and question on screen, waiting to go on.
void TestExamSitting::takenUpAsItWasAtEachEvent() {
    FakeJournalClock clock(Start, Madrid);
    SnapshotRecorder recorder;
    const ExamPaper paper = sixQuestions();
    ExamSitting s(paper, clock, recorder);
    recorder.sitting = &s;
    play(s, clock, "a w5 g2 m c w20 t g4 b a x w7 g1 c g5 m u b");
    QCOMPARE(eventsOf(recorder.events),
             QStringLiteral("A0A F2+ A2C T A4B A4A A4- A1C F5+ F5- A5B"));
    for (size_t k = 1; k <= recorder.events.size(); ++k) {
        const std::vector<SittingEvent> cut(recorder.events.begin(),
                                            recorder.events.begin() + qsizetype(k));
        MemorySittingRecorder again;
        FakeJournalClock later(Start + 3'600'000, Madrid);
        const auto t = ExamSitting::takenUp(paper, cut, later, again);
        QCOMPARE(t->state(), ExamSitting::State::Waiting);
        QCOMPARE(sheetOf(*t), recorder.sheets[k - 1]);
        QCOMPARE(t->usedMs(), recorder.events[k - 1].usedMs);
        QVERIFY(again.events.empty());
        QVERIFY(!again.paper);
    }
}

// Going on: the clock runs again from the time left at the last record, not from the time
// of day, and its warnings are those still ahead; the rows go on after the old ones.
void TestExamSitting::takenUpGoesOnWithTheTimeItHad() {
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamPaper paper = sixQuestions();
    paper.allowedMs = 12 * Minute;
    {
        ExamSitting s(paper, clock, recorder);
        play(s, clock, "b w200 t w250 t g3 c w95 t w5"); // killed 5 s after its last record
        QCOMPARE(s.usedMs(), 550'000);
        QCOMPARE(recorder.events.back().usedMs, 545'000);
    }
    FakeJournalClock later(Start + 86'400'000, Madrid);
    const auto t = ExamSitting::takenUp(paper, recorder.events, later, recorder);
    QCOMPARE(t->remainingMs(), 12 * Minute - 545'000);
    later.advance(Minute); // the offer stays on screen; the clock stands
    QCOMPARE(t->remainingMs(), 12 * Minute - 545'000);
    QVERIFY(!t->choose(1)); // nothing moves before going on
    QVERIFY(t->goOn());
    QVERIFY(!t->goOn());
    QCOMPARE(t->current(), 3);
    QCOMPARE(t->chosen(0), 2);
    QCOMPARE(t->chosen(3), 3);
    later.advance(10'000);
    QCOMPARE(t->remainingMs(), 12 * Minute - 555'000);
    QCOMPARE(t->tick(), 0); // the ten- and five-minute marks were passed before the kill
    later.advance(120'000);
    QCOMPARE(t->tick(), 1);
    const size_t before = recorder.events.size();
    QVERIFY(t->choose(1));
    QCOMPARE(recorder.events.size(), before + 1);
    QCOMPARE(recorder.events.back().usedMs, 675'000);
    QCOMPARE(recorder.events.back().question, 3);
}

// A sitting handed in is corrected again; one whose time was up is handed in at once; one
// handed in as it stood is; rows that do not fit the paper are passed over.
void TestExamSitting::takenUpEndings() {
    const ExamPaper paper = sixQuestions();
    FakeJournalClock clock(Start, Madrid);
    MemorySittingRecorder recorder;
    ExamSitting s(paper, clock, recorder);
    play(s, clock, "a g1 b m g2 c w30 e");
    const ExamCorrection original = *s.correction();

    MemorySittingRecorder again;
    const auto done = ExamSitting::takenUp(paper, recorder.events, clock, again);
    QCOMPARE(done->state(), ExamSitting::State::HandedIn);
    QCOMPARE(done->correction()->hundredths, original.hundredths);
    QCOMPARE(done->correction()->usedMs, 30'000);
    QCOMPARE(done->correction()->all[1].flagged, true);
    QVERIFY(again.events.empty());

    // Before its end, as it stood.
    std::vector<SittingEvent> open(recorder.events.begin(), recorder.events.begin() + 4);
    const auto asItStood = ExamSitting::takenUp(paper, open, clock, again);
    QVERIFY(asItStood->handInAsItStands());
    QCOMPARE(asItStood->correction()->handIn, HandIn::AsItStood);
    QCOMPARE(asItStood->correction()->right + asItStood->correction()->wrong, 3);
    QCOMPARE(eventsOf(again.events), QStringLiteral("A3- A4- A5- H3"));

    // The time was up when it was killed.
    std::vector<SittingEvent> late = open;
    late.back().usedMs = paper.allowedMs + 5;
    MemorySittingRecorder third;
    const auto timeUp = ExamSitting::takenUp(paper, late, clock, third);
    QCOMPARE(timeUp->state(), ExamSitting::State::HandedIn);
    QCOMPARE(timeUp->correction()->handIn, HandIn::TimeUp);
    QCOMPARE(timeUp->correction()->usedMs, paper.allowedMs);
    QCOMPARE(third.events.back().kind, SittingEvent::Kind::HandedIn);

    // Rows of another paper, or of no answer at all.
    std::vector<SittingEvent> odd = open;
    SittingEvent off;
    off.kind = SittingEvent::Kind::Answer;
    off.question = 6;
    off.chosen = ChosenAnswer::Right;
    off.usedMs = 1000;
    odd.push_back(off);
    off.question = 5;
    off.chosen = ChosenAnswer(7);
    odd.push_back(off);
    off.chosen = ChosenAnswer::Right;
    off.usedMs = -4;
    odd.push_back(off);
    MemorySittingRecorder fourth;
    const auto passedOver = ExamSitting::takenUp(paper, odd, clock, fourth);
    QCOMPARE(sheetOf(*passedOver), sheetOf(*ExamSitting::takenUp(paper, open, clock, fourth)));
}

QTEST_GUILESS_MAIN(TestExamSitting)
#include "test_exam_sitting.moc"
