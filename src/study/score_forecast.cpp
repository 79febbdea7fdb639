/*
 * Forecasts an exam score from the state of each question's memory. Topics become question
 * identities, identities are matched with schedules to give a chance per question, and those
 * chances are reduced to the mean and variance of the number right. A rounded normal curve then
 * gives each possible number right a probability, and scoring those numbers yields the expected
 * score, the interval and the chance of passing. The nesting by topic is kept as far as the
 * moments, because the exam draws a separate share from each topic.
 */
#include "study/score_forecast.h"

#include "study/mock_exam.h"
#include "study/study_answers.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace trasvelo::study {

// A recall of 0.4 gives 1/3 + 2/3 * 0.4 = 0.6, and a recall of 0 still leaves the guess.
double answerChance(double recall) {
    return rightChance(recall, ThreeAnswerGuess);
}

double chanceOnDay(const Fsrs& fsrs, const QuestionSchedule& schedule, qint64 day) {
    // A day before the last answer counts as no time elapsed, which keeps a negative number out of
    // the forgetting curve.
    const double days = double(std::max<qint64>(day - schedule.lastDay, 0));
    return answerChance(fsrs.retrievability(days, schedule.memory.stability));
}

std::vector<std::vector<QuestionIdentity>> topicIdentities(const QList<TopicFile>& topics) {
    std::vector<std::vector<QuestionIdentity>> out(size_t(topics.size()));
    struct Piece {
        qsizetype topic;
        int from;
        int to;
    };
    constexpr int PieceSize = 4096;
    std::vector<Piece> pieces;
    for (qsizetype t = 0; t < topics.size(); ++t) {
        // Each topic's list gets its full size before a thread starts. The threads then write to
        // separate elements of vectors that no longer move, so they need no lock.
        out[size_t(t)].resize(size_t(topics.at(t).count()));
        // Large topics are cut up so that one of them does not occupy a single thread: 10,000
        // records make pieces of 4096, 4096 and 1808.
        for (int from = 0; from < topics.at(t).count(); from += PieceSize)
            pieces.push_back({t, from, std::min(from + PieceSize, topics.at(t).count())});
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic increment hands each piece to exactly one thread, and a thread stops once the
        // number it draws is past the last piece.
        for (size_t p; (p = next++) < pieces.size();) {
            const Piece& piece = pieces[p];
            for (int i = piece.from; i < piece.to; ++i)
                out[size_t(piece.topic)][size_t(i)] =
                    questionIdentity(topics.at(piece.topic).record(i));
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    const int threads = int(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 4));
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads && size_t(i) < pieces.size(); ++i)
        helpers.emplace_back(work);
    // The calling thread takes pieces too, so a single piece is done without starting a helper.
    // The helpers use this function's locals by reference and must be joined before it returns.
    work();
    for (std::thread& h : helpers)
        h.join();
    return out;
}

SyllabusChances syllabusChances(const std::vector<std::vector<QuestionIdentity>>& syllabus,
                                const std::vector<ScheduledQuestion>& schedules, const Fsrs& fsrs,
                                qint64 day) {
    SyllabusChances out;
    int firstRight = 0;
    for (const ScheduledQuestion& s : schedules)
        firstRight += s.firstRight ? 1 : 0;
    out.firstRate =
        schedules.empty() ? ThreeAnswerGuess : double(firstRight) / double(schedules.size());
    QSet<QuestionIdentity> seen;
    for (const std::vector<QuestionIdentity>& topic : syllabus) {
        std::vector<double> chances;
        for (const QuestionIdentity q : topic) {
            if (seen.contains(q))
                continue;
            seen.insert(q);
            // The binary search relies on `schedules` being sorted by identity; in another order,
            // answered questions could be taken for new ones.
            const auto it = std::lower_bound(
                schedules.begin(), schedules.end(), q,
                [](const ScheduledQuestion& s, QuestionIdentity id) { return s.question < id; });
            if (it != schedules.end() && it->question == q) {
                chances.push_back(chanceOnDay(fsrs, it->schedule, day));
                ++out.answered;
            } else {
                chances.push_back(out.firstRate);
                ++out.neverAnswered;
            }
        }
        // A topic whose questions were all seen earlier still adds an empty list, so positions
        // here match those of `syllabus`.
        out.chances.push_back(std::move(chances));
    }
    return out;
}

namespace {

double normalBelow(double z) {
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// The chance of each number right, 0 to n, for a mean and a variance.
std::vector<double> rightCounts(int n, double mean, double variance) {
    std::vector<double> p(size_t(n) + 1, 0.0);
    // This also avoids dividing by a deviation of almost zero. A mean of 6.25 puts 0.75 on 6 and
    // 0.25 on 7; a mean equal to n puts everything on n.
    if (variance < 1e-12) { // every chance 0 or 1: the mean itself, between two numbers
        const double below = std::floor(mean);
        const int k = std::clamp(int(below), 0, n);
        p[size_t(k)] += 1 - (mean - below);
        p[size_t(std::min(k + 1, n))] += mean - below;
        return p;
    }
    const double sd = std::sqrt(variance);
    double previous = 0;
    for (int k = 0; k <= n; ++k) {
        // Each whole number takes the curve from half below it to half above. Zero also takes the
        // whole lower tail and n the upper one, so the probabilities add up to 1.
        const double upTo = k == n ? 1.0 : normalBelow((k + 0.5 - mean) / sd);
        p[size_t(k)] = upTo - previous;
        previous = upTo;
    }
    return p;
}

} // namespace

RightCountMoments rightCountMoments(const std::vector<std::vector<double>>& chances, int n) {
    RightCountMoments r;
    std::vector<int> sizes;
    for (const auto& topic : chances)
        sizes.push_back(int(topic.size()));
    const std::vector<int> shares = shareOut(sizes, n);
    for (size_t t = 0; t < chances.size(); ++t) {
        if (shares[t] == 0)
            continue;
        const double drawn = shares[t];
        const double m = double(chances[t].size());
        r.questions += shares[t];
        double sum = 0;
        double squares = 0;
        for (const double p : chances[t]) {
            sum += p;
            squares += p * p;
        }
        const double average = sum / m;
        const double spread = std::max(0.0, squares / m - average * average);
        r.mean += drawn * average;
        // Drawn without repetition: each question's own chance, and which ones are drawn.
        r.variance += drawn * average * (1 - average) -
                      (m > 1 ? drawn * spread * (drawn - 1) / (m - 1) : 0.0);
    }
    // Rounding can leave a tiny negative number, which the square root taken later could not
    // accept.
    r.variance = std::max(0.0, r.variance);
    return r;
}

ScoreForecast forecastScore(const std::vector<std::vector<double>>& chances, int n, Penalty penalty,
                            int passHundredths) {
    ScoreForecast f;
    const RightCountMoments moments = rightCountMoments(chances, n);
    f.questions = moments.questions;
    if (f.questions == 0)
        return f;
    const std::vector<double> counts = rightCounts(f.questions, moments.mean, moments.variance);
    // The interval's ends are the scores at the mid-quantiles of the number right (the
    // score grows with it): a number right counts half below itself, so that the interval
    // holds nine times in ten on average, not more, though the numbers right are whole.
    const double tail = (1 - ForecastCoverage) / 2;
    double below = 0;
    double pass = 0;
    int low = 0;
    int high = 0;
    // One pass gathers everything. With a tail of 0.05 and probabilities 0.04 and 0.10 for 0 and 1
    // right, the midpoints are 0.02 and 0.09, so the interval starts at 1.
    for (int k = 0; k <= f.questions; ++k) {
        const double p = counts[size_t(k)];
        const int score = examScoreHundredths(k, f.questions - k, f.questions, penalty);
        f.expected += p * score / 100.0;
        const double middle = below + p / 2;
        if (middle < tail)
            low = k + 1;
        if (middle <= 1 - tail)
            high = k;
        below += p;
        if (passHundredths >= 0 && score >= passHundredths)
            pass += p;
    }
    low = std::min(low, high);
    f.lowHundredths = examScoreHundredths(low, f.questions - low, f.questions, penalty);
    f.highHundredths = examScoreHundredths(high, f.questions - high, f.questions, penalty);
    if (passHundredths >= 0)
        f.passChance = std::clamp(pass, 0.0, 1.0);
    return f;
}

} // namespace trasvelo::study
