#pragma once

#include "study/fsrs_optimizer.h"
#include "study/study_answers.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace trasvelo::study {

// How well chances of a right answer forecast the answers given.
struct ForecastScore {
    // The mean log loss of the chances.
    double logLoss = 0;
    // fsrs-rs's RMSE(bins): the answers binned by their days since the answer before, the
    // number of answers a day or more apart up to them and the wrong ones among those before
    // them (each on a geometric scale); the root of the mean, over the answers, of the squared
    // difference between the mean chance and the share of right answers of each one's bin.
    double rmseBins = 0;
    std::size_t answers = 0;
};

// fsrs-rs's time-series split: the predicted answers (isPredicted) in time order, cut into
// folds + 1 equal segments (the last takes the remainder); fold i trains on segments 0 to i
// and is tested on segment i + 1. The test answers of all folds are scored together.
class TimeSeriesSplit {
  public:
    // Keeps a reference to `student`, which must outlive it.
    explicit TimeSeriesSplit(const StudentAnswers& student, int folds = 5);

    // 0 when there are fewer answers than segments.
    int folds() const { return int(testAnswers_.size()); }
    // The answers fold `fold` learns from: each question's answers up to the last of its
    // predicted answers among the older segments (questions with none left out).
    StudentAnswers trainingAnswers(int fold) const;
    const std::vector<AnswerPlace>& testAnswers(int fold) const { return testAnswers_[fold]; }

  private:
    const StudentAnswers& student_;
    std::vector<std::vector<std::size_t>> rankOf_; // of each predicted answer, per question
    std::vector<std::size_t> cuts_;
    std::vector<std::vector<AnswerPlace>> testAnswers_;
};

// FSRS's retrievability before each test answer, fold by fold in order and in time order
// within a fold, each fold's by its own parameters.
std::vector<double> testRecall(const StudentAnswers& student, const TimeSeriesSplit& split,
                               const std::vector<FsrsParameters>& foldParameters);

// The score on the test answers (in testRecall's order) of the chances g + (1 - g) R.
ForecastScore scoreTestAnswers(const StudentAnswers& student, const TimeSeriesSplit& split,
                               const std::vector<double>& recall, double guess);

// A fit and its evaluation on the time-series split: the default parameters and the fitted
// ones with the model's guess, and a fit of FSRS alone (the guess term off, g = 0, in the fit
// and in its chances).
struct FitEvaluation {
    ForecastScore defaults;
    ForecastScore fitted;
    ForecastScore fittedWithoutGuess;
    // Each fold's fits.
    std::vector<FsrsFit> foldFits;
    std::vector<FsrsFit> foldFitsWithoutGuess;
};
// Empty when there are too few answers to split. The folds' ten fits run side by side on
// `settings.threads` threads, each on one; the evaluation does not depend on them.
std::optional<FitEvaluation> evaluateFit(const StudentAnswers& student,
                                         const FitSettings& settings);

} // namespace trasvelo::study
