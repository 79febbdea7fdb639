#pragma once

#include "journal/fsrs_fits.h"

#include <QString>

#include <array>
#include <optional>

namespace trasvelo::study {

// What a fit of FSRS to the student did and how it was evaluated, in the words that
// trasvelo-temario ajustar says and the study report shows.

// What the fit fitted, on how many answers: one line.
QString fitOutcomeText(const FsrsFitRecord& fit);

// The evaluation: the log loss and RMSE(bins) on the newest answers of the defaults, of the
// fit and of a fit without the guess, a table of lines each beginning with `indent`; or a
// line saying that there were too few answers to evaluate.
QString fitEvaluationText(const FsrsFitRecord& fit, const QString& indent);

// The report's line on the parameters the schedule uses: fitted when and on how many answers,
// or the defaults and why.
QString parametersInUseText(const std::optional<FsrsFitRecord>& fit);

// FSRS-6's 21 parameters with four decimals: "Parámetros (w0 a w20): 0,2120 1,2931 …".
QString parametersText(const std::array<double, 21>& w);

// A score with four decimals and a decimal comma: "0,3726".
QString scoreText(double score);

} // namespace trasvelo::study
