// The score to expect in a mock exam: the number right's mean and variance against every
// draw and outcome counted by hand, the public-exam rule at the edges, and the calibration on
// synthetic students whose memory is known: their simulated mock exams on later days fall
// within the predicted interval in 85 to 95 % of sittings, and the expected score is off the
// average score of the sittings by at most half a point on average.
#include "fixed_students.h"
#include "study/fsrs_memory_walk.h"
#include "study/fsrs_optimizer.h"
#include "study/mock_exam.h"
#include "study/score_forecast.h"

#include <QTest>

#include <cmath>

using namespace trasvelo::study;
using namespace trasvelo::study::testing;

Q_DECLARE_METATYPE(SyntheticStudentProfile)

namespace {

// Every draw of `n` of the chances (one topic) and every outcome: the number right's mean and
// variance, exactly.
RightCountMoments byEveryDraw(const std::vector<double>& chances, int n) {
    const int m = int(chances.size());
    double sum = 0;
    double squares = 0;
    int draws = 0;
    for (int mask = 0; mask < (1 << m); ++mask) {
        if (__builtin_popcount(unsigned(mask)) != n)
            continue;
        ++draws;
        // The number right of this draw: a sum of independent answers.
        double mean = 0;
        double variance = 0;
        for (int i = 0; i < m; ++i)
            if (mask & (1 << i)) {
                mean += chances[size_t(i)];
                variance += chances[size_t(i)] * (1 - chances[size_t(i)]);
            }
        sum += mean;
        squares += variance + mean * mean;
    }
    RightCountMoments r;
    r.questions = n;
    r.mean = sum / draws;
    r.variance = squares / draws - r.mean * r.mean;
    return r;
}

// A synthetic student studied until `days`, as the model sees the questions then: each
// question's schedule by the scheduler with `parameters`, and the truth that made the answers.
struct StudentOnDay {
    SyntheticStudent student;
    std::vector<QuestionSchedule> schedules; // lastDay -1: never answered
    std::vector<MemoryState> truth;
    double firstRate = 0;
    FsrsParameters parameters{};
};

StudentOnDay studentOnDay(SyntheticStudentProfile profile, int days, bool fitted) {
    profile.days = days;
    StudentOnDay s;
    s.student = makeSyntheticStudent(profile);
    s.parameters =
        fitted ? FsrsOptimizer().fit(s.student.answers).parameters : Fsrs::DefaultParameters;
    const Fsrs fsrs(s.parameters);
    const FsrsMemoryWalk truth(s.student.trueParameters);
    int first = 0;
    int firstRight = 0;
    for (size_t q = 0; q < s.student.answers.size(); ++q) {
        const AnswerHistory& answers = s.student.answers[q];
        QuestionSchedule schedule;
        schedule.lastDay = -1;
        MemoryState memory;
        if (!answers.empty()) {
            const std::vector<int>& day = s.student.answerDays[q];
            QuestionHistory history;
            for (size_t i = 0; i < answers.size(); ++i) {
                history.add(fsrs, {day[i], answers[i].right});
                memory = i == 0 ? truth.start(answers[i].right)
                                : truth.advance(memory, answers[i].days, answers[i].right);
            }
            schedule = history.schedule(fsrs);
            ++first;
            firstRight += answers.front().right ? 1 : 0;
        }
        s.schedules.push_back(schedule);
        s.truth.push_back(memory);
    }
    s.firstRate = first ? double(firstRight) / first : ThreeAnswerGuess;
    return s;
}

struct Calibration {
    int sittings = 0;
    int inside = 0;
    double absoluteError = 0;
    // Against the average of the sittings of each day, and the days.
    double averageError = 0;
    int days = 0;
    // The expected score from the true chances, against each sitting: what chance alone
    // leaves.
    double chanceError = 0;
    double coverage() const { return double(inside) / sittings; }
    double meanError() const { return absoluteError / sittings; }
};

// Mock exams of 100 questions, a wrong answer taking half a right one, from a syllabus of three
// topics of the student's questions, sat 1, 7, 14 and 30 days after the student's last day
// of study on several days of the course; each sat twenty times, drawn and answered anew.
Calibration calibrate(const SyntheticStudentProfile& profile, bool fitted) {
    constexpr int Questions = 100;
    const Penalty penalty{1, 2};
    Calibration c;
    for (const int days : {90, 120, 150, 180, 210, 240}) {
        const StudentOnDay s = studentOnDay(profile, days, fitted);
        const Fsrs fsrs(s.parameters);
        const FsrsMemoryWalk truth(s.student.trueParameters);
        const size_t count = s.schedules.size();
        const std::vector<int> sizes{int(count / 3), int(count / 3), int(count - 2 * (count / 3))};
        for (const int later : {1, 7, 14, 30}) {
            const qint64 day = days - 1 + later;
            std::vector<std::vector<double>> chances(3);
            std::vector<double> trueChance(count);
            for (size_t q = 0; q < count; ++q) {
                const size_t topic = std::min<size_t>(q / size_t(sizes[0]), 2);
                const QuestionSchedule& schedule = s.schedules[q];
                const bool answered = schedule.lastDay >= 0;
                chances[topic].push_back(answered ? chanceOnDay(fsrs, schedule, day) : s.firstRate);
                const double known = answered ? truth.retrievability(double(day - schedule.lastDay),
                                                                     s.truth[q].stability)
                                              : profile.priorKnowledge;
                trueChance[q] = rightChance(known, s.student.guess);
            }
            const ScoreForecast forecast = forecastScore(chances, Questions, penalty);
            std::vector<std::vector<double>> trueChances(3);
            for (size_t q = 0; q < count; ++q)
                trueChances[std::min<size_t>(q / size_t(sizes[0]), 2)].push_back(trueChance[q]);
            const double truth = forecastScore(trueChances, Questions, penalty).expected;
            double total = 0;
            for (int sitting = 0; sitting < 20; ++sitting) {
                const quint64 seed = quint64(days) * 1000 + quint64(later) * 10 + quint64(sitting);
                StudyRandom answer(seed);
                int right = 0;
                for (const ExamPick& pick : drawExam(sizes, Questions, seed)) {
                    const size_t q = size_t(pick.topic) * size_t(sizes[0]) + size_t(pick.question);
                    right += answer.uniform() < trueChance[q] ? 1 : 0;
                }
                const int score = examScoreHundredths(right, Questions - right, Questions, penalty);
                ++c.sittings;
                c.inside += score >= forecast.lowHundredths && score <= forecast.highHundredths;
                c.absoluteError += std::abs(forecast.expected - score / 100.0);
                c.chanceError += std::abs(truth - score / 100.0);
                total += score / 100.0;
            }
            c.averageError += std::abs(forecast.expected - total / 20);
            ++c.days;
        }
    }
    return c;
}

} // namespace

class TestScoreForecast : public QObject {
    Q_OBJECT
  private slots:
    void theChanceKnowsAGuess();
    void theDrawsMomentsAreExact_data();
    void theDrawsMomentsAreExact();
    void theScoreFollowsThePublicExamRule();
    void mockExamsFallWithinTheInterval_data();
    void mockExamsFallWithinTheInterval();
};

void TestScoreForecast::theChanceKnowsAGuess() {
    const Fsrs fsrs;
    QuestionSchedule s;
    s.lastDay = 100;
    s.memory.stability = 10;
    // Recall nine times in ten after the stability's days; a third of the rest by a guess.
    QCOMPARE(chanceOnDay(fsrs, s, 110), 0.9 + 0.1 / 3);
    QCOMPARE(chanceOnDay(fsrs, s, 100), 1.0);
    QVERIFY(chanceOnDay(fsrs, s, 1000) > 1.0 / 3);
    QVERIFY(chanceOnDay(fsrs, s, 1000) < chanceOnDay(fsrs, s, 200));
}

void TestScoreForecast::theDrawsMomentsAreExact_data() {
    QTest::addColumn<std::vector<double>>("chances");
    QTest::addColumn<int>("drawn");
    const std::vector<double> mixed{0.95, 0.9, 0.4, 0.333, 0.7, 1.0, 0.55, 0.2};
    QTest::newRow("three of eight") << mixed << 3;
    QTest::newRow("one of eight") << mixed << 1;
    QTest::newRow("all eight: no draw, only the answers") << mixed << 8;
    QTest::newRow("seven of eight") << mixed << 7;
    QTest::newRow("the same chance: a binomial") << std::vector<double>(6, 0.6) << 4;
}

void TestScoreForecast::theDrawsMomentsAreExact() {
    QFETCH(std::vector<double>, chances);
    QFETCH(int, drawn);
    const RightCountMoments exact = byEveryDraw(chances, drawn);
    const RightCountMoments r = rightCountMoments({chances}, drawn);
    QCOMPARE(r.questions, drawn);
    QVERIFY2(std::abs(r.mean - exact.mean) < 1e-12, qPrintable(QString::number(r.mean)));
    QVERIFY2(std::abs(r.variance - exact.variance) < 1e-12,
             qPrintable(QStringLiteral("%1 against %2").arg(r.variance).arg(exact.variance)));
    // Two topics: each its share of the draw (shareOut), each drawn apart.
    const std::vector<double> other{0.5, 0.8, 0.9, 0.1};
    const RightCountMoments two = rightCountMoments({chances, other}, drawn + 2);
    const std::vector<int> shares = shareOut({int(chances.size()), 4}, drawn + 2);
    const RightCountMoments first = byEveryDraw(chances, shares[0]);
    const RightCountMoments second = byEveryDraw(other, shares[1]);
    QVERIFY(std::abs(two.mean - first.mean - second.mean) < 1e-12);
    QVERIFY(std::abs(two.variance - first.variance - second.variance) < 1e-12);
}

void TestScoreForecast::theScoreFollowsThePublicExamRule() {
    const Penalty half{1, 2};
    // Known or unknown for sure: the score is the rule's, exactly.
    ScoreForecast f = forecastScore({std::vector<double>(40, 1.0)}, 20, half, 500);
    QCOMPARE(f.questions, 20);
    QCOMPARE(f.expected, 10.0);
    QCOMPARE(f.lowHundredths, 1000);
    QCOMPARE(f.highHundredths, 1000);
    QCOMPARE(f.passChance, 1.0);
    // Three in four right for sure (whole topics of certain answers): 15 − 5/2 of 20.
    f = forecastScore({std::vector<double>(30, 1.0), std::vector<double>(10, 0.0)}, 20, half);
    QCOMPARE(f.expected, 6.25);
    QCOMPARE(f.lowHundredths, 625);
    QCOMPARE(f.highHundredths, 625);
    QCOMPARE(f.passChance, -1.0);
    // Guessing every answer: nothing on average before the floor, so the floor alone gives
    // the expected score; the interval starts at 0.
    f = forecastScore({std::vector<double>(300, 1.0 / 3)}, 100, half, 500);
    QCOMPARE(f.lowHundredths, 0);
    QVERIFY2(f.expected > 0.2 && f.expected < 0.5, qPrintable(QString::number(f.expected)));
    QVERIFY(f.passChance < 1e-6);
    // Without a penalty the same guesses score a third.
    f = forecastScore({std::vector<double>(300, 1.0 / 3)}, 100, Penalty{0, 1});
    QVERIFY(std::abs(f.expected - 10.0 / 3) < 0.01);
    QVERIFY(f.lowHundredths > 0 && f.lowHundredths < 333 && f.highHundredths > 333);
    // A syllabus smaller than the exam: all of it is asked.
    f = forecastScore({std::vector<double>(8, 0.5)}, 100, half);
    QCOMPARE(f.questions, 8);
}

void TestScoreForecast::mockExamsFallWithinTheInterval_data() {
    QTest::addColumn<SyntheticStudentProfile>("profile");
    QTest::addColumn<bool>("fitted");
    for (const FixedStudent& s : fixedStudents()) {
        QTest::newRow((s.name + ", fitted parameters").c_str()) << s.profile << true;
    }
}

void TestScoreForecast::mockExamsFallWithinTheInterval() {
    QFETCH(SyntheticStudentProfile, profile);
    QFETCH(bool, fitted);
    const Calibration c = calibrate(profile, fitted);
    qInfo("%d sittings: %.1f %% within the interval, mean absolute error %.3f points "
          "(%.3f against the average of each day's sittings; %.3f from the true chances)",
          c.sittings, 100 * c.coverage(), c.meanError(), c.averageError / c.days,
          c.chanceError / c.sittings);
    QVERIFY2(c.coverage() >= 0.85 && c.coverage() <= 0.95,
             qPrintable(QString::number(c.coverage())));
    // A sitting's own chance alone leaves about half a point (the expected score from the
    // true chances is that far from a sitting): the forecast's error is measured against
    // the average of each day's sittings, and adds little to the sitting's chance.
    QVERIFY2(c.averageError / c.days <= 0.5, qPrintable(QString::number(c.averageError / c.days)));
    QVERIFY2(c.meanError() <= c.chanceError / c.sittings + 0.05,
             qPrintable(QString::number(c.meanError())));
}

QTEST_GUILESS_MAIN(TestScoreForecast)
#include "test_score_forecast.moc"
