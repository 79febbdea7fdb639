/*
 * Computes the FSRS memory model: the chance of recall after some days, the interval to the next
 * review, and the stability and difficulty after an answer. The constructor derives from the
 * weights the constants the other methods share, and next() picks the stability formula by whether
 * the answer is the first, on the same day, wrong or right.
 */
#include "study/fsrs.h"

#include <algorithm>
#include <cmath>

namespace trasvelo::study {
namespace {

constexpr int Again = 1;
constexpr int Good = 3;
constexpr int Easy = 4;
constexpr double MinimumStability = 1e-3;
constexpr double MaximumStability = 36500;

// The reference implementation keeps eight decimals at each step.
double rounded8(double x) {
    return std::round(x * 1e8) / 1e8;
}

} // namespace

const Fsrs::Parameters Fsrs::DefaultParameters = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

Fsrs::Fsrs(const Parameters& w, double retention) : w_(w) {
    decay_ = -w_[20];
    // Chosen so that recall is 0.9 when the days equal the stability; with the default decay of
    // -0.1542 it is about 0.98. At a retention of 0.9 the interval modifier is therefore 1.
    factor_ = rounded8(std::exp(std::log(0.9) / decay_) - 1);
    intervalModifier_ = rounded8((std::pow(retention, 1 / decay_) - 1) / factor_);
    easyDifficulty_ = initialDifficulty(Easy);
    recallGrowth_ = std::exp(w_[8]);
    forgetDivisor_ = std::exp(w_[17] * w_[18]);
}

double Fsrs::retrievability(double days, double stability) const {
    return rounded8(std::pow(1 + factor_ * days / stability, decay_));
}

int Fsrs::nextInterval(double stability) const {
    // At least one day; the upper limit is applied before the conversion to int, which a huge
    // double would overflow.
    const double days = std::max(1.0, std::round(stability * intervalModifier_));
    return int(std::min(days, double(MaximumInterval)));
}

// Not clamped here: with the defaults, Easy gives about -4.77, and nextDifficulty() uses that
// value as it is. next() clamps the first difficulty itself.
double Fsrs::initialDifficulty(int grade) const {
    return rounded8(w_[4] - std::exp((grade - 1) * w_[5]) + 1);
}

double Fsrs::nextDifficulty(double difficulty, int grade) const {
    // Good leaves delta at 0 and Again raises it; the factor (10 - difficulty) / 9 shrinks the
    // step near 10.
    const double delta = -w_[6] * (grade - 3);
    const double damped = difficulty + rounded8(delta * (10 - difficulty) / 9);
    // Mean reversion towards the difficulty of a first "Easy".
    const double reverted = rounded8(w_[7] * easyDifficulty_ + (1 - w_[7]) * damped);
    return std::clamp(reverted, 1.0, 10.0);
}

double Fsrs::recallStability(double difficulty, double stability, double r) const {
    // Growth is 0 when r is 1 and larger the lower r was.
    const double growth = recallGrowth_ * (11 - difficulty) * std::pow(stability, -w_[9]) *
                          (std::exp((1 - r) * w_[10]) - 1);
    return rounded8(std::clamp(stability * (1 + growth), MinimumStability, MaximumStability));
}

double Fsrs::forgetStability(double difficulty, double stability, double r) const {
    const double s = w_[11] * std::pow(difficulty, -w_[12]) *
                     (std::pow(stability + 1, w_[13]) - 1) * std::exp((1 - r) * w_[14]);
    return rounded8(std::clamp(s, MinimumStability, MaximumStability));
}

double Fsrs::sameDayStability(double stability, int grade) const {
    double increase = std::pow(stability, -w_[19]) * std::exp(w_[17] * (grade - 3 + w_[18]));
    if (grade >= 2) // a right answer never lowers it
        increase = std::max(increase, 1.0);
    return rounded8(std::clamp(stability * increase, MinimumStability, MaximumStability));
}

MemoryState Fsrs::next(const std::optional<MemoryState>& state, double days, bool right) const {
    const int grade = right ? Good : Again;
    if (!state)
        return {std::max(w_[grade - 1], 0.1), std::clamp(initialDifficulty(grade), 1.0, 10.0)};
    const double s = state->stability;
    const double d = state->difficulty;
    double stability;
    if (days == 0) {
        stability = sameDayStability(s, grade);
    } else if (grade == Again) {
        // Despite its name, this bounds the result from above through the min: with the defaults,
        // stability 10 falls to at most about 9.52.
        const double floor = rounded8(s / forgetDivisor_);
        stability = std::min(std::max(floor, MinimumStability),
                             forgetStability(d, s, retrievability(days, s)));
    } else {
        stability = recallStability(d, s, retrievability(days, s));
    }
    return {stability, nextDifficulty(d, grade)};
}

} // namespace trasvelo::study
