// The order of today's review when --max cuts the queue: the questions where a review today
// saves the most recalls a week from now go first; on synthetic students over 60 days with a
// daily limit that order keeps more questions recalled than the most overdue first did.
#include "study/queue_simulation.h"
#include "study/review_queue.h"

#include <QTest>

#include <cmath>

using namespace trasvelo::study;

namespace {

// A question FSRS (defaults) saw answered as `answers` (right or wrong, on days 0, 2, 4…),
// `elapsed` days after its last answer and `overdue` past its due day.
DueQuestion dueQuestion(trasvelo::QuestionIdentity id, const QList<bool>& answers, qint64 elapsed,
                        qint64 overdue) {
    const Fsrs fsrs;
    std::optional<MemoryState> memory;
    for (const bool right : answers)
        memory = fsrs.next(memory, memory ? 2 : 0, right);
    DueQuestion d;
    d.question = id;
    d.memory = *memory;
    d.elapsedDays = elapsed;
    d.overdueDays = overdue;
    d.retrievability = fsrs.retrievability(double(elapsed), memory->stability);
    return d;
}

// The old order: the most overdue first, then the lowest retrievability.
void mostOverdueFirst(std::vector<DueQuestion>& queue, const Fsrs&) {
    std::sort(queue.begin(), queue.end(), [](const DueQuestion& a, const DueQuestion& b) {
        if (a.overdueDays != b.overdueDays)
            return a.overdueDays > b.overdueDays;
        if (a.retrievability != b.retrievability)
            return a.retrievability < b.retrievability;
        return a.question < b.question;
    });
}

} // namespace

Q_DECLARE_METATYPE(DueQuestion)

class TestReviewQueue : public QObject {
    Q_OBJECT
  private slots:
    void theRecallsSavedGoFirst_data();
    void theRecallsSavedGoFirst();
    void itKeepsMoreRecalledThanTheMostOverdueFirst();
};

void TestReviewQueue::theRecallsSavedGoFirst_data() {
    QTest::addColumn<DueQuestion>("first");
    QTest::addColumn<DueQuestion>("second");
    // Failed a week ago (R 0.59, due 6 days ago), against right twice and left 40 days
    // (R 0.79, due 29 days ago): the one failed has more to gain, though less overdue.
    QTest::newRow("a fresh failure before a long wait")
        << dueQuestion(1, {false}, 7, 6) << dueQuestion(2, {true, true}, 40, 29);
    // Right twice and left 160 days (R 0.66), against failed 5 days ago (R 0.61): the long
    // known one would gain a far longer memory from a recall.
    QTest::newRow("a long memory about to be lost before a failure")
        << dueQuestion(3, {true, true}, 160, 149) << dueQuestion(4, {false}, 5, 4);
    // The same question twice: by identity.
    QTest::newRow("equals by identity")
        << dueQuestion(5, {true}, 3, 1) << dueQuestion(6, {true}, 3, 1);
}

void TestReviewQueue::theRecallsSavedGoFirst() {
    QFETCH(DueQuestion, first);
    QFETCH(DueQuestion, second);
    const Fsrs fsrs;
    QVERIFY(recallsSaved(fsrs, first) >= recallsSaved(fsrs, second));
    for (const bool swapped : {false, true}) {
        std::vector<DueQuestion> queue =
            swapped ? std::vector{second, first} : std::vector{first, second};
        orderDueQuestions(queue, fsrs);
        QCOMPARE(queue[0].question, first.question);
        QCOMPARE(queue[1].question, second.question);
    }
}

// The measure the order was chosen by (bench_review_queue has it on more students and
// scenarios): 40 students studying 10 new questions a day with at most 15 due ones, for 60
// days. The questions recalled at the end, in all and student by student.
void TestReviewQueue::itKeepsMoreRecalledThanTheMostOverdueFirst() {
    const QueueOrder review = [](std::vector<DueQuestion>& queue, const Fsrs& fsrs) {
        orderDueQuestions(queue, fsrs);
    };
    double chosen = 0, old = 0;
    int better = 0;
    constexpr int Students = 40;
    for (int k = 0; k < Students; ++k) {
        QueueScenario s;
        s.seed = 100 + std::uint64_t(k);
        s.questions = 700;
        s.dailyLimit = 15;
        s.newPerDay = 10;
        const double a = simulateQueue(s, review).knowledge;
        const double b = simulateQueue(s, mostOverdueFirst).knowledge;
        chosen += a;
        old += b;
        better += a > b ? 1 : 0;
    }
    QVERIFY2(chosen > old * 1.003,
             qPrintable(QStringLiteral("%1 against %2").arg(chosen).arg(old)));
    QVERIFY2(better > Students / 2, qPrintable(QString::number(better)));
}

QTEST_GUILESS_MAIN(TestReviewQueue)
#include "test_review_queue.moc"
