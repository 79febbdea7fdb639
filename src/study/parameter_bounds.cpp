/*
 * Clamps a set of FSRS parameters in place, each to the range at its own index, and defines the
 * spreads that weigh a fit's pull towards the defaults.
 */
#include "study/parameter_bounds.h"

#include "study/fsrs_memory_walk.h"

#include <algorithm>
#include <utility>

namespace trasvelo::study {

// The penalty divides by these, so no entry may be zero.
const FsrsParameters ParameterSpread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                        0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                        0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

void clipToBounds(FsrsParameters& w) {
    // Pairs match the parameters by position, lower bound first, as std::clamp requires: a w[19]
    // of 0 becomes 0.01.
    static constexpr std::pair<double, double> Bounds[21] = {
        {MinimumStability, MaximumFirstStability},
        {MinimumStability, MaximumFirstStability},
        {MinimumStability, MaximumFirstStability},
        {MinimumStability, MaximumFirstStability},
        {MinimumDifficulty, MaximumDifficulty},
        {0.001, 4.0},
        {0.001, 4.0},
        {0.001, 0.75},
        {0.0, 4.5},
        {0.0, 0.8},
        {0.001, 3.5},
        {0.001, 5.0},
        {0.001, 0.25},
        {0.001, 0.9},
        {0.0, 4.0},
        {0.0, 1.0},
        {1.0, 6.0},
        {0.0, 2.0},
        {0.0, 2.0},
        {0.01, 0.8},
        {0.1, 0.8},
    };
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = std::clamp(w[i], Bounds[i].first, Bounds[i].second);
}

} // namespace trasvelo::study
