/*
 * Fits the four starting stabilities from the right and total answers at first intervals.
 * fitInitialStabilities turns each first grade's intervals into smoothed points, and
 * searchStability narrows a range of stabilities by comparing firstIntervalLoss at two places
 * inside it. smoothAndFill then takes the stabilities found with their counts, puts them in order,
 * derives the absent grades and clamps the results. Grades count from 1 in the input but index the
 * arrays from 0.
 */
#include "study/initial_stability.h"

#include "study/fsrs_memory_walk.h"
#include "study/parameter_bounds.h"
#include "study/study_answers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace trasvelo::study {
namespace {

struct SmoothedPoint {
    double days;
    double recall;
    double count;
};

// The log loss of the smoothed shares under stability s, and the pull towards the default.
double firstIntervalLoss(const std::vector<SmoothedPoint>& points, double s, double defaultS,
                         double guess) {
    static const FsrsMemoryWalk defaults(Fsrs::DefaultParameters);
    double loss = 0;
    for (const SmoothedPoint& point : points) {
        const double p = rightChance(defaults.retrievability(point.days, s), guess);
        loss -= (point.recall * std::log(p) + (1 - point.recall) * std::log(1 - p)) * point.count;
    }
    // The pull isn't multiplied by the answer counts, so it matters less as answers grow: 8 days
    // away from the default adds 0.5, however many points there are.
    return loss + std::abs(s - defaultS) / 16;
}

// The stability that fits one first grade's points best: a ternary search over 0.001 to 100
// days, as fsrs-rs does it.
double searchStability(const std::vector<SmoothedPoint>& points, double defaultS, double guess) {
    double low = MinimumStability;
    double high = MaximumFirstStability;
    double best = defaultS;
    // Each step keeps two thirds of the range. Above 2 days neighbouring doubles lie further apart
    // than epsilon, so the width can stop shrinking before it meets the first test; the cap on
    // iterations then ends the loop.
    for (int iteration = 0; high - low > std::numeric_limits<double>::epsilon() && iteration < 1000;
         ++iteration) {
        const double third1 = low + (high - low) / 3;
        const double third2 = high - (high - low) / 3;
        if (firstIntervalLoss(points, third1, defaultS, guess) <
            firstIntervalLoss(points, third2, defaultS, guess))
            high = third2;
        else
            low = third1;
        best = (high + low) / 2;
    }
    return best;
}

} // namespace

std::optional<InitialStabilities> fitInitialStabilities(const std::vector<FirstInterval>& intervals,
                                                        double averageRecall, double guess) {
    InitialStabilities result;
    std::array<std::optional<double>, 4> found;
    for (int grade = 1; grade <= 4; ++grade) {
        std::vector<SmoothedPoint> points;
        for (const FirstInterval& interval : intervals) {
            if (interval.firstGrade != grade || interval.count == 0)
                continue;
            // Laplace's smoothing: one more answer at the average recall.
            const double n = interval.count;
            // With an average of 0.9, 5 right of 5 becomes 5.9 / 6 = 0.983, so a perfect share
            // stays below 1. The weight is still the real count, 5.
            points.push_back(
                {double(interval.days), (interval.right + averageRecall) / (n + 1), n});
            result.counts[grade - 1] += interval.count;
        }
        if (points.empty())
            continue;
        std::sort(points.begin(), points.end(),
                  [](const SmoothedPoint& a, const SmoothedPoint& b) { return a.days < b.days; });
        found[grade - 1] = searchStability(points, Fsrs::DefaultParameters[grade - 1], guess);
    }
    // smoothAndFill throws when no grade has a stability, so that case must leave here.
    if (std::none_of(found.begin(), found.end(), [](const auto& s) { return s.has_value(); }))
        return std::nullopt;
    result.stabilities = smoothAndFill(found, result.counts);
    return result;
}

std::array<double, 4> smoothAndFill(std::array<std::optional<double>, 4> found,
                                    const std::array<int, 4>& counts) {
    for (int i = 0; i < 4; ++i) {
        if (counts[i] == 0)
            found[i].reset();
    }
    // A worse grade never keeps a higher stability: the grade with more answers wins.
    static constexpr std::pair<int, int> Pairs[] = {{0, 1}, {1, 2}, {2, 3}, {0, 2}, {1, 3}, {0, 3}};
    for (const auto& [small, big] : Pairs) {
        if (found[small] && found[big] && *found[small] > *found[big]) {
            // On equal counts the better grade's value wins. Again at 5 days with 10 answers and
            // Good at 3 days with 40 both end at 3.
            if (counts[small] > counts[big])
                found[big] = found[small];
            else
                found[small] = found[big];
        }
    }
    const Fsrs::Parameters& defaults = Fsrs::DefaultParameters;
    std::array<double, 4> s{};
    const int present =
        int(std::count_if(found.begin(), found.end(), [](const auto& v) { return v.has_value(); }));
    if (present == 1) {
        const int grade = int(
            std::find_if(found.begin(), found.end(), [](const auto& v) { return v.has_value(); }) -
            found.begin());
        const double factor = *found[grade] / defaults[grade];
        for (int i = 0; i < 4; ++i)
            s[i] = defaults[i] * factor;
    } else if (present == 2 && found[0] && found[2]) {
        // fsrs-rs's weights between neighbouring grades.
        constexpr double w1 = 0.41;
        constexpr double w2 = 0.54;
        s[0] = *found[0];
        s[2] = *found[2];
        s[1] = std::pow(s[0], w1) * std::pow(s[2], 1 - w1);
        // This is s[2] = s[1]^0.46 × s[3]^0.54 solved for s[3]. Found values of 1 and 4 give s[1]
        // = 2.27 and s[3] = 6.49.
        s[3] = std::pow(s[1], 1 - 1 / w2) * std::pow(s[2], 1 / w2);
    } else {
        // Only "Again" and "Good" are ever given.
        throw std::logic_error("smoothAndFill: grades other than Again and Good");
    }
    // Clamped last, because derived values can leave the range when the found ones are inside it:
    // 1 and 50 give about 196 for s[3], cut to 100.
    for (double& v : s)
        v = std::clamp(v, MinimumStability, MaximumFirstStability);
    return s;
}

} // namespace trasvelo::study
