// The fit of FSRS-6 to a student's answers (src/study): the model against the review's
// scheduler, its exact gradient against finite differences, fsrs-rs's rules for the first
// stabilities, the bounds and the answers learned from, the thresholds for few answers, and a
// result that does not depend on the threads.
#include "study/chunk_runner.h"
#include "study/fsrs_memory_walk.h"
#include "study/fsrs_optimizer.h"
#include "study/initial_stability.h"
#include "study/parameter_bounds.h"
#include "study/synthetic_student.h"
#include "study/training_set.h"

#include <QTest>

#include <sched.h>

#include <cmath>
#include <cstring>

using namespace trasvelo;
using namespace trasvelo::study;

namespace {

// Parameters drawn around the defaults, within fsrs-rs's bounds and clear of the floor of a
// first stability.
FsrsParameters drawnParameters(StudyRandom& random, double spread) {
    // A tenth of the way back to the defaults keeps each one off the ends of its bounds, where
    // a clamp of the model would make the loss's slope one-sided.
    FsrsParameters w = Fsrs::DefaultParameters;
    for (double& v : w)
        v *= std::exp(spread * random.normal());
    clipToBounds(w);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = 0.9 * w[i] + 0.1 * Fsrs::DefaultParameters[i];
    for (int i = 0; i < 4; ++i)
        w[i] = std::max(w[i], 0.15);
    return w;
}

// A question's answers drawn at random: gaps of 0 to 60 days, a few on the same day.
AnswerHistory drawnHistory(StudyRandom& random, int length) {
    AnswerHistory answers;
    for (int i = 0; i < length; ++i) {
        const int days = i == 0 || random.uniform() < 0.2 ? 0 : 1 + int(random.below(60));
        answers.push_back({i, days, random.uniform() < 0.7});
    }
    return answers;
}

// n questions whose every answer after the first comes `days` later, right or wrong by turns
// of `pattern` (1 right, 0 wrong), all with a first right answer.
StudentAnswers regularStudent(int questions, int days, const char* pattern) {
    StudentAnswers student{std::size_t(questions)};
    std::int64_t order = 0;
    for (std::size_t k = 0; k < std::strlen(pattern); ++k) {
        for (AnswerHistory& q : student)
            q.push_back({order++, k == 0 ? 0 : days, k == 0 || pattern[k] == '1'});
    }
    return student;
}

} // namespace

class TestFsrsFit : public QObject {
    Q_OBJECT
  private slots:
    void theModelIsTheSchedulersFsrs();
    void theGradientIsTheLossSlope_data();
    void theGradientIsTheLossSlope();
    void theBoundsAreFsrsRss();
    void firstStabilitiesFollowFsrsRs();
    void aGuessRaisesTheChanceAtEveryInterval();
    void theAnswersLearnedFromFollowFsrsRs();
    void fewAnswersKeepTheDefaults();
    void theFitDoesNotDependOnTheThreads();
    void theThreadsAreTheProcessorsAllowed();
    void theGeneratorIsTheSameOnEveryRun();
};

void TestFsrsFit::theModelIsTheSchedulersFsrs() {
    // The fit's unrounded FSRS follows the review's scheduler (rounded to eight decimals)
    // answer by answer, same-day answers and the floors of a wrong answer included.
    StudyRandom random(7);
    for (int round = 0; round < 30; ++round) {
        const FsrsParameters w =
            round == 0 ? Fsrs::DefaultParameters : drawnParameters(random, 0.3);
        const Fsrs scheduler(w);
        const FsrsMemoryWalk walk(w);
        const AnswerHistory answers = drawnHistory(random, 20);
        std::optional<MemoryState> expected;
        MemoryState actual{};
        for (std::size_t i = 0; i < answers.size(); ++i) {
            expected = scheduler.next(expected, answers[i].days, answers[i].right);
            actual = i == 0 ? walk.start(answers[i].right)
                            : walk.advance(actual, answers[i].days, answers[i].right);
            QVERIFY2(std::abs(actual.stability - expected->stability) <=
                         1e-6 * expected->stability + 1e-7,
                     qPrintable(QStringLiteral("round %1 answer %2: stability %3, scheduler %4")
                                    .arg(round)
                                    .arg(i)
                                    .arg(actual.stability, 0, 'g', 12)
                                    .arg(expected->stability, 0, 'g', 12)));
            QVERIFY(std::abs(actual.difficulty - expected->difficulty) <= 1e-6);
            if (i > 0)
                QVERIFY(std::abs(walk.retrievability(answers[i].days, actual.stability) -
                                 scheduler.retrievability(answers[i].days, expected->stability)) <=
                        1e-6);
        }
    }
}

void TestFsrsFit::theGradientIsTheLossSlope_data() {
    QTest::addColumn<double>("guess");
    QTest::newRow("no guess") << 0.0;
    QTest::newRow("three answers") << ThreeAnswerGuess;
}

void TestFsrsFit::theGradientIsTheLossSlope() {
    // The reverse-mode gradient against central finite differences, parameter by parameter,
    // on drawn parameters and questions with weighted answers.
    QFETCH(double, guess);
    StudyRandom random(11);
    std::vector<FsrsMemoryWalk::Step> steps;
    for (int round = 0; round < 40; ++round) {
        const FsrsParameters w = drawnParameters(random, 0.3);
        const AnswerHistory answers = drawnHistory(random, 2 + int(random.below(14)));
        std::vector<double> weights(answers.size());
        for (double& x : weights)
            x = 0.25 + random.uniform();
        ParameterGradient gradient{};
        FsrsMemoryWalk(w).loss(answers, weights.data(), answers.size(), guess, &gradient, steps);
        for (std::size_t j = 0; j < w.size(); ++j) {
            const double h = 1e-6 * std::max(std::abs(w[j]), 0.01);
            FsrsParameters up = w, down = w;
            up[j] += h;
            down[j] -= h;
            const double numeric =
                (FsrsMemoryWalk(up).loss(answers, weights.data(), answers.size(), guess, nullptr,
                                         steps) -
                 FsrsMemoryWalk(down).loss(answers, weights.data(), answers.size(), guess, nullptr,
                                           steps)) /
                (2 * h);
            QVERIFY2(std::abs(gradient[j] - numeric) <= 1e-5 * (1 + std::abs(numeric)),
                     qPrintable(QStringLiteral("round %1 w%2: gradient %3, differences %4")
                                    .arg(round)
                                    .arg(j)
                                    .arg(gradient[j], 0, 'g', 10)
                                    .arg(numeric, 0, 'g', 10)));
        }
    }
}

void TestFsrsFit::theBoundsAreFsrsRss() {
    // fsrs-rs's own case for its clipper (parameter_clipper.rs), the rest at their defaults.
    FsrsParameters w = Fsrs::DefaultParameters;
    const double in[9] = {0.0, -1000.0, 1000.0, 0.0, 1000.0, -1000.0, 1.0, 0.25, -0.1};
    const double out[9] = {0.001, 0.001, 100.0, 0.001, 10.0, 0.001, 1.0, 0.25, 0.0};
    std::copy(std::begin(in), std::end(in), w.begin());
    clipToBounds(w);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(w[i], out[i]);
    // The defaults lie within the bounds; the same-day and decay bounds at their ends.
    FsrsParameters defaults = Fsrs::DefaultParameters;
    clipToBounds(defaults);
    QVERIFY(defaults == Fsrs::DefaultParameters);
    FsrsParameters ends = Fsrs::DefaultParameters;
    ends[17] = ends[18] = 9;
    ends[19] = 0;
    ends[20] = 0.01;
    clipToBounds(ends);
    QCOMPARE(ends[17], 2.0);
    QCOMPARE(ends[18], 2.0);
    QCOMPARE(ends[19], 0.01);
    QCOMPARE(ends[20], 0.1);
}

void TestFsrsFit::firstStabilitiesFollowFsrsRs() {
    // fsrs-rs's case for its search (parameter_initialization.rs): first answers wrong, shares
    // right after 1 to 5 days, its average recall; it finds 0.7355089.
    const std::vector<FirstInterval> intervals = {
        {1, 1, 435, 377}, {1, 2, 97, 88}, {1, 3, 63, 46}, {1, 4, 38, 29}, {1, 5, 28, 19}};
    const std::optional<InitialStabilities> found =
        fitInitialStabilities(intervals, 0.94302857, 0.0);
    QVERIFY(found);
    QVERIFY(std::abs(found->stabilities[0] - 0.7355089) < 1e-5);
    // One grade alone scales every default (fsrs-rs's case for smoothAndFill).
    const std::array<double, 4> scaled = smoothAndFill({std::nullopt, 0.35}, {0, 1, 0, 0});
    const double expected[4] = {0.05738148, 0.35, 0.6242943, 2.2453482};
    for (int i = 0; i < 4; ++i)
        QVERIFY(std::abs(scaled[i] - expected[i]) < 1e-6);
    // "Again" and "Good": "Hard" and "Easy" between and beyond them by fsrs-rs's weights.
    const std::array<double, 4> both = smoothAndFill({0.4, std::nullopt, 2.3}, {5, 0, 5, 0});
    QVERIFY(std::abs(both[1] - std::pow(0.4, 0.41) * std::pow(2.3, 0.59)) < 1e-12);
    QVERIFY(std::abs(both[3] - std::pow(both[1], 1 - 1 / 0.54) * std::pow(2.3, 1 / 0.54)) < 1e-9);
    // A worse grade never keeps a higher stability: the one with more answers wins.
    QCOMPARE(smoothAndFill({3.0, std::nullopt, 2.0}, {10, 0, 50, 0})[0], 2.0);
    QCOMPARE(smoothAndFill({3.0, std::nullopt, 2.0}, {50, 0, 10, 0})[2], 3.0);
}

void TestFsrsFit::aGuessRaisesTheChanceAtEveryInterval() {
    // Shares of right answers made exactly by a stability of 4 days and guesses among three:
    // the guess-aware search finds 4, FSRS alone takes the guesses for memory.
    const FsrsMemoryWalk defaults(Fsrs::DefaultParameters);
    std::vector<FirstInterval> intervals;
    for (int days : {1, 3, 7, 15, 30}) {
        const double p = rightChance(defaults.retrievability(days, 4.0), ThreeAnswerGuess);
        intervals.push_back({3, days, 100000, int(std::lround(p * 100000))});
    }
    const double withGuess =
        fitInitialStabilities(intervals, 0.9, ThreeAnswerGuess)->stabilities[2];
    const double withoutGuess = fitInitialStabilities(intervals, 0.9, 0)->stabilities[2];
    QVERIFY2(std::abs(withGuess - 4.0) < 0.01, qPrintable(QString::number(withGuess)));
    QVERIFY2(withoutGuess > 6, qPrintable(QString::number(withoutGuess)));
}

void TestFsrsFit::theAnswersLearnedFromFollowFsrsRs() {
    // First answers right, then a first interval of 2 days (600 questions), 40 days (3: the
    // smallest group, within the 5 % of the grade dropped), 7 days (40: past the 5 %, kept) and
    // 150 days (50: past the 5 % but over 100 days); each with a same-day answer after it.
    StudentAnswers student;
    std::int64_t order = 0;
    const auto add = [&](int count, int days) {
        for (int i = 0; i < count; ++i)
            student.push_back({{order++, 0, true}, {order++, days, true}, {order++, 0, true}});
    };
    add(600, 2);
    add(3, 40);
    add(40, 7);
    add(50, 150);
    // And the newest question, of 300 answers 2 days apart: from its 256th answer on they are
    // left out.
    AnswerHistory longOne{{order++, 0, true}};
    for (int i = 1; i < 300; ++i)
        longOne.push_back({order++, 2, i % 3 != 0});
    student.push_back(longOne);

    const TrainingSet set = makeTrainingSet(student);
    QCOMPARE(set.questions.size(), std::size_t(600 + 40 + 1));
    QCOMPARE(set.predictions, std::size_t(600 + 40 + 255));
    QCOMPARE(set.firstIntervals, std::size_t(641));
    QCOMPARE(set.initialGroups.size(), std::size_t(2));
    QCOMPARE(set.initialGroups[0].days, 2);
    QCOMPARE(set.initialGroups[0].count, 601);
    QCOMPARE(set.initialGroups[1].days, 7);
    QCOMPARE(set.initialGroups[1].count, 40);
    // Recency by the rank among all the answers kept, those left out for their length
    // included: the oldest weighs 0.25, the newest learned from (rank 894 of 939) less than 1.
    QCOMPARE(set.questions.front().weights.size(), std::size_t(2));
    QCOMPARE(set.questions.front().weights[1], 0.25);
    const std::vector<double>& newest = set.questions.back().weights;
    QCOMPARE(newest.size(), std::size_t(256));
    QCOMPARE(newest[0], 0.0);
    QVERIFY(std::abs(newest[255] - (0.25 + 0.75 * std::pow(894.0 / 938, 3))) < 1e-12);
    const int right = int(std::count_if(longOne.begin() + 1, longOne.end(),
                                        [](const StudyAnswer& a) { return a.right; }));
    QVERIFY(std::abs(set.averageRecall - (640.0 + right) / (640 + 299)) < 1e-12);
}

void TestFsrsFit::fewAnswersKeepTheDefaults() {
    // Below 256 answers learned from the defaults stay; from there all 21 are fitted; first
    // intervals alone give the first four only.
    const FsrsOptimizer optimizer;
    const FsrsFit few = optimizer.fit(regularStudent(25, 3, "10101110111"));
    QCOMPARE(few.answers, std::size_t(250));
    QCOMPARE(int(few.stage), int(FitStage::Defaults));
    QVERIFY(few.parameters == Fsrs::DefaultParameters);

    const FsrsFit enough = optimizer.fit(regularStudent(26, 3, "10101110111"));
    QCOMPARE(enough.answers, std::size_t(260));
    QCOMPARE(int(enough.stage), int(FitStage::AllParameters));
    QVERIFY(enough.parameters != Fsrs::DefaultParameters);

    const FsrsFit firsts = optimizer.fit(regularStudent(400, 3, "11"));
    QCOMPARE(int(firsts.stage), int(FitStage::InitialStabilities));
    QVERIFY(std::equal(firsts.parameters.begin() + 4, firsts.parameters.end(),
                       Fsrs::DefaultParameters.begin() + 4));
    QVERIFY(firsts.parameters[2] != Fsrs::DefaultParameters[2]);
}

void TestFsrsFit::theFitDoesNotDependOnTheThreads() {
    // A student large enough for every thread to take pieces of each batch.
    SyntheticStudentProfile profile;
    profile.seed = 5;
    profile.questions = 3000;
    profile.newPerSession = 40;
    profile.reviewsPerSession = 400;
    const SyntheticStudent student = makeSyntheticStudent(profile);
    FitSettings one;
    one.threads = 1;
    const FsrsFit a = FsrsOptimizer(one).fit(student.answers);
    QCOMPARE(int(a.stage), int(FitStage::AllParameters));
    for (int threads : {2, 4, 7}) {
        FitSettings some = one;
        some.threads = threads;
        const FsrsFit b = FsrsOptimizer(some).fit(student.answers);
        QVERIFY(std::memcmp(a.parameters.data(), b.parameters.data(), sizeof a.parameters) == 0);
    }
}

void TestFsrsFit::theThreadsAreTheProcessorsAllowed() {
    // As taskset or a container's cpuset allow: one processor of the machine's, then two
    // where there are two, and back.
    cpu_set_t before;
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    const int allowed = CPU_COUNT(&before);
    QCOMPARE(usableCores(), allowed);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    for (int count : {1, 2}) {
        if (count > allowed)
            break;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = first, taken = 0; taken < count; ++cpu)
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        QCOMPARE(sched_setaffinity(0, sizeof some, &some), 0);
        const int seen = usableCores();
        sched_setaffinity(0, sizeof before, &before);
        QCOMPARE(seen, count);
    }
}

void TestFsrsFit::theGeneratorIsTheSameOnEveryRun() {
    // Everything follows from the seed; another seed is another student.
    SyntheticStudentProfile profile;
    const SyntheticStudent a = makeSyntheticStudent(profile);
    const SyntheticStudent b = makeSyntheticStudent(profile);
    QCOMPARE(a.answerCount, b.answerCount);
    for (std::size_t q = 0; q < a.answers.size(); ++q) {
        QCOMPARE(a.answers[q].size(), b.answers[q].size());
        for (std::size_t i = 0; i < a.answers[q].size(); ++i) {
            QCOMPARE(a.answers[q][i].order, b.answers[q][i].order);
            QCOMPARE(a.answers[q][i].days, b.answers[q][i].days);
            QCOMPARE(a.answers[q][i].right, b.answers[q][i].right);
        }
    }
    profile.seed = 2;
    QVERIFY(makeSyntheticStudent(profile).trueParameters != a.trueParameters);
}

QTEST_GUILESS_MAIN(TestFsrsFit)
#include "test_fsrs_fit.moc"
