/*
 * Runs the FSRS memory over one question's answers and, when asked, differentiates the log loss in
 * the parameters. The forward pass goes through firstState once and nextState for each later
 * answer, recording in a Step which branch was taken and its values before clamping. loss then
 * hands the steps to backward from last to first, carrying the derivative in stability and
 * difficulty from each answer to the one before. Every formula in nextState has its derivative in
 * backward, so the two must be changed together. The object is not modified after construction;
 * new parameters need a new walk.
 */
#include "study/fsrs_memory_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trasvelo::study {
namespace {

constexpr int Again = 1;
constexpr int Good = 3;

bool within(double x, double low, double high) {
    // A clamp passes the derivative on its bounds and stops it only outside them.
    return x >= low && x <= high;
}

} // namespace

double answerLogLoss(double chance, bool right) {
    // Keeps both logarithms finite: a right answer at chance 0 costs -ln(1e-7), about 16.1, not
    // infinity.
    const double p = std::clamp(chance, MinimumChance, MaximumChance);
    return right ? -std::log(p) : -std::log(1 - p);
}

FsrsMemoryWalk::FsrsMemoryWalk(const FsrsParameters& w) : w_(w) {
    decay_ = -w_[20];
    // Chosen so that recall is 0.9 when the days equal the stability: (1 + factor)^decay = 0.9.
    // For w20 = 0.5, decay is -0.5, growth is 0.9^-2 = 1.2346 and factor 0.2346.
    const double growth = std::exp(std::log(0.9) / decay_);
    factor_ = growth - 1;
    factorSlope_ = growth * (-std::log(0.9) / (decay_ * decay_));
    easyDifficulty_ = w_[4] - std::exp(3 * w_[5]) + 1;
    recallGrowth_ = std::exp(w_[8]);
    forgetDivisor_ = std::exp(w_[17] * w_[18]);
}

double FsrsMemoryWalk::retrievability(double days, double stability) const {
    // Negative days count as 0, which gives a recall of exactly 1.
    return std::pow(1 + factor_ * std::max(days, 0.0) / stability, decay_);
}

FsrsMemoryWalk::State FsrsMemoryWalk::firstState(int grade) const {
    // For Again the exponential is 1, so the difficulty is w4 itself. As grades are only 1 and 3,
    // the walk reads w0 and w2 here and never w1 or w3.
    const double difficulty = w_[4] - std::exp((grade - 1) * w_[5]) + 1;
    return {std::max(w_[grade - 1], MinimumFirstStability),
            std::clamp(difficulty, MinimumDifficulty, MaximumDifficulty)};
}

FsrsMemoryWalk::State FsrsMemoryWalk::nextState(const State& last, double days, int grade,
                                                Step* step, double* recall) const {
    const double s = last.stability;
    const double d = last.difficulty;
    // Recall and both updates use the memory as it was before this answer; the new difficulty does
    // not enter the new stability.
    const double r = retrievability(days, s);
    if (recall)
        *recall = r;
    const bool sameDay = days == 0;
    double branch;
    double rawForget = 0;
    double sameDayRaw = 0;
    bool forgetFloor = false;
    if (sameDay) {
        sameDayRaw = std::exp(w_[17] * (grade - 3 + w_[18])) * std::pow(s, -w_[19]);
        // A right answer on the same day cannot lower stability, as its multiplier is at least 1;
        // a wrong one may.
        branch = s * (grade >= 2 ? std::max(sameDayRaw, 1.0) : sameDayRaw);
    } else if (grade == Again) {
        rawForget = w_[11] * std::pow(d, -w_[12]) * (std::pow(s + 1, w_[13]) - 1) *
                    std::exp((1 - r) * w_[14]);
        // This value caps the result, despite its name: the smaller of it and rawForget is taken.
        // The choice is recorded because the two have different derivatives.
        const double floor = s / forgetDivisor_;
        forgetFloor = floor < rawForget;
        branch = forgetFloor ? floor : rawForget;
    } else {
        // At recall 1 the last factor is 0 and stability stays put; the lower the recall, the
        // larger the growth.
        const double increase =
            recallGrowth_ * (11 - d) * std::pow(s, -w_[9]) * (std::exp((1 - r) * w_[10]) - 1);
        branch = s * (1 + increase);
    }
    // Good gives a delta of 0 and Again 2 × w6. The damping shrinks the change as d nears 10: with
    // w6 = 0.9 and d = 5.5, delta 1.8 becomes 4.5 × 1.8 / 9 = 0.9, so damped is 6.4.
    const double delta = -w_[6] * (grade - 3);
    const double damped = d + (10 - d) * delta / 9;
    const double mean = w_[7] * (easyDifficulty_ - damped) + damped;
    // Keeps branch and mean unclamped, so that backward can tell whether a clamp was active. The
    // slope is 0 here; loss sets it for a counted answer.
    if (step) {
        *step = {s,    d, days,  r,     branch,  rawForget,  sameDayRaw,
                 mean, 0, grade, false, sameDay, forgetFloor};
    }
    return {std::clamp(branch, MinimumStability, MaximumStability),
            std::clamp(mean, MinimumDifficulty, MaximumDifficulty)};
}

MemoryState FsrsMemoryWalk::start(bool right) const {
    return firstState(right ? Good : Again);
}

MemoryState FsrsMemoryWalk::advance(const MemoryState& memory, double days, bool right) const {
    return nextState(memory, days, right ? Good : Again, nullptr);
}

void FsrsMemoryWalk::recallBeforeEachAnswer(const AnswerHistory& answers,
                                            std::vector<double>& recall) const {
    // An answer that is not predicted keeps its NaN but still moves the memory for those after it.
    recall.assign(answers.size(), std::numeric_limits<double>::quiet_NaN());
    State state{};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const int grade = answers[i].right ? Good : Again;
        if (i == 0) {
            state = firstState(grade);
            continue;
        }
        state = nextState(state, answers[i].days, grade, nullptr,
                          isPredicted(answers, i) ? &recall[i] : nullptr);
    }
}

double FsrsMemoryWalk::loss(const AnswerHistory& answers, const double* weights, std::size_t end,
                            double guess, ParameterGradient* gradient,
                            std::vector<Step>& steps) const {
    end = std::min(end, answers.size());
    if (end == 0)
        return 0;
    if (gradient)
        steps.resize(end);
    double total = 0;
    State state{};
    for (std::size_t i = 0; i < end; ++i) {
        const int grade = answers[i].right ? Good : Again;
        Step* step = gradient ? &steps[i] : nullptr;
        if (i == 0) {
            state = firstState(grade);
            if (step)
                *step = {0, 0, 0, 1, 0, 0, 0, 0, 0, grade, true, false, false};
            continue;
        }
        const double days = answers[i].days;
        const double weight = weights[i];
        if (weight != 0 && isPredicted(answers, i)) {
            // The prediction is R before the answer moves the memory.
            double r = 0;
            state = nextState(state, days, grade, step, &r);
            const double p = rightChance(r, guess);
            total += weight * answerLogLoss(p, answers[i].right);
            // Where the chance is clamped the loss is flat, so the slope stays 0. Otherwise the
            // slope in p is multiplied by dp/dR = 1 - guess: R = 0.9 with guess 0.25 gives p =
            // 0.925, and a right answer of weight 1 a slope of -0.75 / 0.925 = -0.81.
            if (step && p > MinimumChance && p < MaximumChance) {
                const double slope = answers[i].right ? -1 / p : 1 / (1 - p);
                step->lossSlope = weight * slope * (1 - guess);
            }
        } else {
            state = nextState(state, days, grade, step);
        }
    }
    if (!gradient)
        return total;

    ParameterGradient& g = *gradient;
    // Zero at the start, since no counted loss depends on the memory after the last answer.
    double gStability = 0;
    double gDifficulty = 0;
    for (std::size_t i = end; i-- > 0;)
        backward(steps[i], gStability, gDifficulty, g);
    return total;
}

// Takes the loss's derivative in the memory after the answer, adds the parameters' shares to g,
// and replaces it with the derivative in the memory before. The new values gather in locals
// because the incoming ones are read until the end.
void FsrsMemoryWalk::backward(const Step& step, double& gStability, double& gDifficulty,
                              ParameterGradient& g) const {
    const int grade = step.grade;
    if (step.first) {
        if (w_[grade - 1] >= MinimumFirstStability)
            g[grade - 1] += gStability;
        const double e = std::exp((grade - 1) * w_[5]);
        if (within(w_[4] - e + 1, MinimumDifficulty, MaximumDifficulty)) {
            g[4] += gDifficulty;
            g[5] += gDifficulty * -(grade - 1) * e;
        }
        gStability = gDifficulty = 0;
        return;
    }
    const double s = step.lastStability;
    const double d = step.lastDifficulty;
    const double r = step.recall;
    // An active clamp makes the new stability constant, so nothing passes back through the branch.
    const double gBranch =
        within(step.branchValue, MinimumStability, MaximumStability) ? gStability : 0;
    double gLastS = 0;
    double gLastD = 0;
    double gR = step.lossSlope;

    if (gBranch != 0) {
        if (step.sameDay) {
            const double raw = step.sameDayRaw;
            const bool floored = grade >= 2 && raw < 1;
            // Stability is s × raw, so s acts directly here and again through s^-w19 below; with
            // the floor taken the result is s and the derivative 1.
            gLastS += gBranch * (floored ? 1 : raw);
            if (!floored) {
                const double gRaw = gBranch * s * raw;
                g[17] += gRaw * (grade - 3 + w_[18]);
                g[18] += gRaw * w_[17];
                g[19] += gRaw * -std::log(s);
                gLastS += gRaw * (-w_[19] / s);
            }
        } else if (grade == Again) {
            if (step.forgetFloor) {
                const double floor = step.branchValue;
                gLastS += gBranch * floor / s;
                g[17] += gBranch * floor * -w_[18];
                g[18] += gBranch * floor * -w_[17];
            } else {
                const double raw = step.rawForget;
                const double power = std::pow(s + 1, w_[13]);
                const double rest = raw / (power - 1); // w11 d^-w12 e^((1-R) w14)
                g[11] += gBranch * raw / w_[11];
                g[12] += gBranch * raw * -std::log(d);
                g[13] += gBranch * rest * power * std::log(s + 1);
                g[14] += gBranch * raw * (1 - r);
                gLastS += gBranch * rest * w_[13] * power / (s + 1);
                gLastD += gBranch * raw * (-w_[12] / d);
                gR += gBranch * raw * -w_[14];
            }
        } else {
            const double c = std::pow(s, -w_[9]);
            const double grow = std::exp((1 - r) * w_[10]);
            const double abc = recallGrowth_ * (11 - d) * c;
            const double increase = abc * (grow - 1);
            g[8] += gBranch * s * increase;
            g[9] += gBranch * s * increase * -std::log(s);
            g[10] += gBranch * s * abc * (1 - r) * grow;
            // The -w9 × increase comes from s^-w9 inside the increase, whose own derivative
            // multiplied by s leaves that term.
            gLastS += gBranch * (1 + increase - w_[9] * increase);
            gLastD += gBranch * s * -(recallGrowth_ * c * (grow - 1));
            gR += gBranch * s * abc * -w_[10] * grow;
        }
    }

    if (gDifficulty != 0 && within(step.meanDifficulty, MinimumDifficulty, MaximumDifficulty)) {
        const double delta = -w_[6] * (grade - 3);
        const double damped = d + (10 - d) * delta / 9;
        g[7] += gDifficulty * (easyDifficulty_ - damped);
        // w4 and w5 also act on every later answer, through the easy difficulty that difficulty
        // reverts to.
        g[4] += gDifficulty * w_[7];
        g[5] += gDifficulty * w_[7] * -3 * std::exp(3 * w_[5]);
        const double gDamped = gDifficulty * (1 - w_[7]);
        g[6] += gDamped * (10 - d) * -(grade - 3) / 9;
        gLastD += gDamped * (1 - delta / 9);
    }

    // Must follow the branches, which add to gR the effect of recall on the new stability. At 0
    // days recall is 1 whatever the parameters, so there is nothing to pass on.
    if (gR != 0 && step.days > 0) {
        const double t = step.days;
        const double base = 1 + factor_ * t / s;
        gLastS += gR * r * decay_ / base * (-factor_ * t / (s * s));
        const double slopeDecay = r * (std::log(base) + decay_ / base * (t / s) * factorSlope_);
        // The minus sign is there because decay is -w20; the slope itself counts decay both as the
        // exponent and through factor.
        g[20] += gR * -slopeDecay;
    }
    gStability = gLastS;
    gDifficulty = gLastD;
}

} // namespace trasvelo::study
