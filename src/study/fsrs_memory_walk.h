#pragma once

#include "study/study_answers.h"

#include <array>
#include <cstddef>
#include <vector>

namespace trasvelo::study {

using ParameterGradient = std::array<double, 21>;

// The bounds FSRS keeps a memory within.
constexpr double MinimumStability = 0.001;
constexpr double MaximumStability = 36500;
constexpr double MinimumDifficulty = 1;
constexpr double MaximumDifficulty = 10;
// The scheduler's floor of a first answer's stability (study/fsrs).
constexpr double MinimumFirstStability = 0.1;

// FSRS-6 as the review's scheduler runs it (study/fsrs: two grades, a wrong answer
// "Again" and a right one "Good", the same-day formula for an answer on the day of the one
// before, the same clamps), without its rounding to eight decimals, so that every value is a
// smooth function of the parameters where its branch holds, and with those derivatives: the
// memory walked through a question's answers forwards, then the loss's gradient walked back
// (reverse mode, by hand).
class FsrsMemoryWalk {
  public:
    explicit FsrsMemoryWalk(const FsrsParameters& w);

    const FsrsParameters& parameters() const { return w_; }

    // FSRS's retrievability `days` after an answer that left `stability`.
    double retrievability(double days, double stability) const;

    // The memory after a question's first answer, and after a later one `days` after the one
    // before.
    MemoryState start(bool right) const;
    MemoryState advance(const MemoryState& memory, double days, bool right) const;

    // The retrievability before each answer of `answers` (NaN before one not predicted),
    // into `recall`, which takes the size of `answers`.
    void recallBeforeEachAnswer(const AnswerHistory& answers, std::vector<double>& recall) const;

    // The log loss of the chance p = g + (1 - g) R over the first `end` answers of a question,
    // each predicted answer i weighing weights[i] (0: not counted): minus the weighted sum of
    // ln p for the right ones and ln(1 - p) for the wrong ones. With `gradient`, adds the
    // loss's derivative in each parameter to it. `steps` is room the walk reuses.
    struct Step;
    double loss(const AnswerHistory& answers, const double* weights, std::size_t end, double guess,
                ParameterGradient* gradient, std::vector<Step>& steps) const;

    // What the backward walk needs of one answer's step.
    struct Step {
        double lastStability; // the memory before the answer
        double lastDifficulty;
        double days;
        double recall;         // R before it (1 for the first)
        double branchValue;    // the chosen branch's stability, before its clamp
        double rawForget;      // the forgetting branch's raw value (wrong answers)
        double sameDayRaw;     // the same-day multiplier before its floor
        double meanDifficulty; // the difficulty before its clamp
        double lossSlope;      // d(loss)/dR of this answer's own prediction
        int grade;
        bool first;
        bool sameDay;
        bool forgetFloor; // a wrong answer took the floor s / e^(w17 w18)
    };

  private:
    using State = MemoryState;
    State firstState(int grade) const;
    // The memory after an answer; `recall` takes R before it.
    State nextState(const State& last, double days, int grade, Step* step,
                    double* recall = nullptr) const;
    void backward(const Step& step, double& gStability, double& gDifficulty,
                  ParameterGradient& g) const;

    FsrsParameters w_;
    double decay_;
    double factor_;
    double factorSlope_;    // d(factor)/d(decay)
    double easyDifficulty_; // w4 - e^(3 w5) + 1, which difficulty reverts to
    double recallGrowth_;   // e^w8
    double forgetDivisor_;  // e^(w17 w18)
};

// The bounds of the log loss's chance: p is taken within them, as fsrs-rs does.
constexpr double MinimumChance = 1e-7;
constexpr double MaximumChance = 1 - 1e-7;

// The log loss of one answer given its chance p (taken within the bounds above).
double answerLogLoss(double chance, bool right);

} // namespace trasvelo::study
