#pragma once

#include <array>
#include <optional>
#include <vector>

namespace trasvelo::study {

// The answers that follow a question's first answer a day or more later (its first interval),
// for one grade of the first answer (1 wrong, 3 right) and one number of days.
struct FirstInterval {
    int firstGrade = 3;
    int days = 1;
    int count = 0;
    int right = 0;
};

// The stabilities after a first answer, w0 to w3 (after a first "Again", "Hard", "Good",
// "Easy"), found as fsrs-rs's optimizer finds them before its gradient descent: for each
// first grade, the stability whose forgetting curve (with the default decay) best fits the
// share of right answers after each number of days, that share smoothed towards
// `averageRecall` as if one more answer of that average were there, with a small pull towards
// the default (|s - default| / 16). The curve is fitted as the model's chance of a right
// answer, g + (1 - g) R. Then smoothAndFill. Empty when no first interval is given.
struct InitialStabilities {
    std::array<double, 4> stabilities{};
    // The answers each first grade had (0 for a grade absent).
    std::array<int, 4> counts{};
};
std::optional<InitialStabilities> fitInitialStabilities(const std::vector<FirstInterval>& intervals,
                                                        double averageRecall, double guess);

// fsrs-rs's rules for the four first stabilities from those of the grades that had answers
// (this program gives only "Again" and "Good"): a worse grade never keeps a higher stability
// (the one with more answers wins), a single grade scales all four defaults, "Hard" and
// "Easy" follow from "Again" and "Good" by fsrs-rs's geometric weights; each within 0.001 and
// 100 days. `found` holds the stabilities of the grades with counts above 0.
std::array<double, 4> smoothAndFill(std::array<std::optional<double>, 4> found,
                                    const std::array<int, 4>& counts);

} // namespace trasvelo::study
