#pragma once

#include "study/study_answers.h"

#include <cstddef>
#include <cstdint>

namespace trasvelo::study {

// How a fit runs: fsrs-rs's hyperparameters, and the model's guess.
struct FitSettings {
    // The chance of a blind guess in p = g + (1 - g) R; 0 fits FSRS alone, as fsrs-rs does.
    double guess = ThreeAnswerGuess;
    int epochs = 5;
    // Answers learned from in one step of the descent.
    int batchSize = 512;
    double learningRate = 0.04;
    // The strength of the pull towards the defaults.
    double gamma = 1.0;
    std::uint64_t seed = 2023;
    // Threads of the descent (the result does not depend on them).
    int threads = 1;
    // Below this many answers learned from, the defaults are kept; below the second, only the
    // first stabilities are fitted, and so they are when every answer learned from is a first
    // interval. Measured on 80 synthetic students (docs/history.md): the 21 fitted beat the
    // defaults on the next 400 answers, on average and for most students, from 256 answers
    // on; the first four alone never beat the 21 and beat the defaults only from about 512,
    // so there is no stage of the first four alone between the two (fsrs-rs: 8 and 64).
    std::size_t minimumForInitialStabilities = 256;
    std::size_t minimumForAllParameters = 256;
};

// How far a fit went.
enum class FitStage {
    Defaults,           // too few answers: the default parameters
    InitialStabilities, // only w0 to w3, from the first intervals
    AllParameters,      // all 21 by gradient descent
};

struct FsrsFit {
    FsrsParameters parameters{};
    FitStage stage = FitStage::Defaults;
    // The answers learned from (after the outlier rule).
    std::size_t answers = 0;
};

// Fits FSRS-6's 21 parameters to a student's answers by maximum likelihood of the chance of a
// right answer p = g + (1 - g) R, following the method of fsrs-rs's optimizer:
// 1. the answers learned from and their weights (makeTrainingSet: the outlier rule, recent
//    answers weighing more);
// 2. the stabilities after a first answer, w0 to w3, from the first intervals
//    (fitInitialStabilities);
// 3. gradient descent from there (the other parameters at their defaults) with Adam (β 0.9
//    and 0.999, ε 1e-8) over batches of whole questions of at most `batchSize` answers learned
//    from, shortest questions together, the batches in a new seeded order each epoch, the
//    learning rate falling from `learningRate` to 0 along a cosine over all the steps; each
//    step's loss is the batch's weighted log loss plus the pull towards the starting
//    parameters, gamma × (batch answers / all answers) × the sum of ((w - w0) / spread)²; the
//    parameters clipped to their bounds after each step (clipToBounds); the parameters of the
//    epoch with the lowest loss over all answers are kept;
// 4. smoothAndFill on the fitted w0 to w3.
// Gradients are exact (FsrsMemoryWalk, reverse mode).
class FsrsOptimizer {
  public:
    explicit FsrsOptimizer(FitSettings settings = {}) : settings_(settings) {}
    const FitSettings& settings() const { return settings_; }

    FsrsFit fit(const StudentAnswers& student) const;

  private:
    FitSettings settings_;
};

} // namespace trasvelo::study
