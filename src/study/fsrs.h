#pragma once

#include <array>
#include <optional>

namespace trasvelo::study {

// What the scheduler knows of a question's memory: its stability (the days after which it is
// recalled nine times in ten) and its difficulty (1 to 10).
struct MemoryState {
    double stability = 0;
    double difficulty = 0;
};

// The free spaced-repetition scheduler FSRS, version 6, with its published default
// parameters and formulas, rounded where its reference implementation rounds, so that the two
// agree to the last digits. Only two grades are used: a wrong answer is "Again" (1), a right
// one "Good" (3). Answers on the same day as the one before take the same-day formula.
class Fsrs {
  public:
    using Parameters = std::array<double, 21>;
    static const Parameters DefaultParameters;
    static constexpr double DefaultRetention = 0.9;
    static constexpr int MaximumInterval = 36500;

    explicit Fsrs(const Parameters& w = DefaultParameters, double retention = DefaultRetention);

    // The state after an answer given `days` after the one before (ignored for the first,
    // when `state` is empty).
    MemoryState next(const std::optional<MemoryState>& state, double days, bool right) const;

    // The chance of recall `days` after the last answer.
    double retrievability(double days, double stability) const;

    // The days until the next review, so that recall is expected at the retention asked
    // for: 1 to MaximumInterval.
    int nextInterval(double stability) const;

  private:
    double initialDifficulty(int grade) const;
    double nextDifficulty(double difficulty, int grade) const;
    double recallStability(double difficulty, double stability, double r) const;
    double forgetStability(double difficulty, double stability, double r) const;
    double sameDayStability(double stability, int grade) const;

    Parameters w_;
    double decay_;
    double factor_;
    double intervalModifier_;
    // Terms of the formulas that depend on the parameters alone, worked out once.
    double easyDifficulty_; // the difficulty of a first "Easy", which difficulty reverts to
    double recallGrowth_;   // e^w8
    double forgetDivisor_;  // e^(w17 × w18)
};

} // namespace trasvelo::study
