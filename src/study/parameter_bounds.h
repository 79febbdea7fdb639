#pragma once

#include "study/study_answers.h"

namespace trasvelo::study {

// The bounds fsrs-rs's optimizer keeps FSRS-6's parameters within after each step, with one
// relearning step (w17 × w18 at most 2 × 2) and the same-day parameters fitted (w19 at least
// 0.01). The first four, the stabilities of first answers, lie within 0.001 and 100 days.
void clipToBounds(FsrsParameters& w);

// The spread of each parameter among fsrs-rs's users, by which its pull towards the defaults
// measures how far a parameter has gone: the penalty is the sum of ((w - w0) / spread)².
extern const FsrsParameters ParameterSpread;

// The highest first stability the fit gives.
constexpr double MaximumFirstStability = 100;

} // namespace trasvelo::study
