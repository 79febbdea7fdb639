/*
 * Measures how well FSRS's chances of a right answer hold on answers its parameters were not
 * fitted to. evaluateFit builds the split, fits each fold twice on that fold's training answers,
 * then passes the default and both fitted parameter sets through testRecall and scoreTestAnswers.
 * Those two functions are tied only by order, fold by fold and then the split's test order, so a
 * recall value meets its answer by position. A change to the loops of one must be made in the
 * other.
 */
#include "study/fsrs_evaluation.h"

#include "study/fsrs_memory_walk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>

namespace trasvelo::study {
namespace {

// fsrs-rs's geometric bins: scale × base^floor(log_base x) × multiplier, rounded.
int geometricBin(double x, double scale, double base, double multiplier = 1) {
    // x must be above 0, since its logarithm is taken. With scale 2.48, base 3.62 and multiplier
    // 100, 5 days give floor(1.25) = 1 and so 2.48 × 3.62 × 100, rounded to 898, as does anything
    // from 3.62 to about 13.1 days.
    return int(
        std::round(scale * std::pow(base, std::floor(std::log(x) / std::log(base))) * multiplier));
}

using BinKey = std::tuple<int, int, int>;

BinKey binOf(const AnswerHistory& answers, std::size_t index) {
    const int delta = geometricBin(answers[index].days, 2.48, 3.62, 100);
    int apart = 0;  // answers a day or more after the one before, up to this one
    int lapses = 0; // the wrong ones among those before it
    for (std::size_t i = 0; i <= index; ++i) {
        if (answers[i].days > 0) {
            ++apart;
            if (i < index && !answers[i].right)
                ++lapses;
        }
    }
    // The added 1 keeps the logarithm finite when no answer is a day apart. Three such answers
    // give x = 4, floor(2.18) = 2 and bin 7.
    const int length = geometricBin(apart + 1, 1.99, 1.89);
    // Zero lapses need a bin of their own, as log(0) is minus infinity; one lapse gives
    // round(1.65) = 2.
    const int lapse = lapses == 0 ? 0 : geometricBin(lapses, 1.65, 1.73);
    return {delta, length, lapse};
}

} // namespace

TimeSeriesSplit::TimeSeriesSplit(const StudentAnswers& student, int folds) : student_(student) {
    const std::vector<AnswerPlace> predicted = inTimeOrder(student, true);
    // SIZE_MAX marks the answers outside the predicted list. No cut exceeds it, so trainingAnswers
    // never ends a question's history on one of them.
    rankOf_.resize(student.size());
    for (std::size_t q = 0; q < student.size(); ++q)
        rankOf_[q].assign(student[q].size(), SIZE_MAX);
    for (std::size_t rank = 0; rank < predicted.size(); ++rank)
        rankOf_[predicted[rank].question][predicted[rank].index] = rank;

    const std::size_t total = predicted.size();
    // With 23 predicted answers and 5 folds a segment is 23 / 6 = 3, and the folds test ranks 3-5,
    // 6-8, 9-11, 12-14 and 15-22. A segment of 0 leaves testAnswers_ empty, which folds() reports
    // as 0.
    const std::size_t segment = folds > 0 ? total / std::size_t(folds + 1) : 0;
    if (segment == 0)
        return;
    for (int fold = 0; fold < folds; ++fold) {
        const std::size_t begin = std::size_t(fold + 1) * segment;
        const std::size_t end = fold == folds - 1 ? total : std::size_t(fold + 2) * segment;
        cuts_.push_back(begin);
        testAnswers_.emplace_back(predicted.begin() + std::ptrdiff_t(begin),
                                  predicted.begin() + std::ptrdiff_t(end));
    }
}

StudentAnswers TimeSeriesSplit::trainingAnswers(int fold) const {
    StudentAnswers training;
    const std::size_t cut = cuts_[fold];
    for (std::size_t q = 0; q < student_.size(); ++q) {
        std::size_t end = 0;
        for (std::size_t i = 0; i < student_[q].size(); ++i) {
            // The last match wins, so the prefix kept also holds the unpredicted answers before
            // it, which the memory walk needs to reach the right state.
            if (rankOf_[q][i] < cut)
                end = i + 1;
        }
        // Questions left out shift the later ones, so a position in the result is not a position
        // in student_.
        if (end > 0)
            training.emplace_back(student_[q].begin(), student_[q].begin() + std::ptrdiff_t(end));
    }
    return training;
}

std::vector<double> testRecall(const StudentAnswers& student, const TimeSeriesSplit& split,
                               const std::vector<FsrsParameters>& foldParameters) {
    std::vector<double> recall;
    for (int fold = 0; fold < split.folds(); ++fold) {
        const FsrsMemoryWalk walk(foldParameters[std::size_t(fold)]);
        // Each question walked once for the fold: its test answers come together in the
        // walk's output, whatever their order.
        std::map<std::size_t, std::vector<double>> byQuestion;
        for (const AnswerPlace& ref : split.testAnswers(fold)) {
            auto [it, added] = byQuestion.try_emplace(ref.question);
            // The walk covers the whole history, but the recall at an index depends only on the
            // answers before it and the days since, so later answers do not leak into it.
            if (added)
                walk.recallBeforeEachAnswer(student[ref.question], it->second);
            recall.push_back(it->second[ref.index]);
        }
    }
    return recall;
}

ForecastScore scoreTestAnswers(const StudentAnswers& student, const TimeSeriesSplit& split,
                               const std::vector<double>& recall, double guess) {
    struct Bin {
        double predicted = 0;
        double right = 0;
        double count = 0;
    };
    std::map<BinKey, Bin> bins;
    ForecastScore score;
    double loss = 0;
    std::size_t k = 0;
    for (int fold = 0; fold < split.folds(); ++fold) {
        for (const AnswerPlace& ref : split.testAnswers(fold)) {
            const AnswerHistory& answers = student[ref.question];
            const double p = rightChance(recall[k++], guess);
            const bool right = answers[ref.index].right;
            loss += answerLogLoss(p, right);
            Bin& bin = bins[binOf(answers, ref.index)];
            bin.predicted += p;
            bin.right += right ? 1 : 0;
            bin.count += 1;
        }
    }
    score.answers = k;
    // Returns ahead of the divisions by k, leaving both measures at 0.
    if (k == 0)
        return score;
    score.logLoss = loss / double(k);
    double squares = 0;
    for (const auto& [key, bin] : bins) {
        // A bin of 4 answers with mean chance 0.8 and 3 right has a gap of 0.05 and adds 0.0025 ×
        // 4 = 0.01.
        const double gap = bin.predicted / bin.count - bin.right / bin.count;
        squares += gap * gap * bin.count;
    }
    score.rmseBins = std::sqrt(squares / double(k));
    return score;
}

std::optional<FitEvaluation> evaluateFit(const StudentAnswers& student,
                                         const FitSettings& settings) {
    const TimeSeriesSplit split(student);
    if (split.folds() == 0)
        return std::nullopt;
    // The folds' fits, with and without the guess, are apart from one another: each runs on
    // one thread, up to `settings.threads` of them side by side (a small fit divides badly
    // among threads; the whole set of them does). Each fit is the same on any thread.
    FitSettings one = settings;
    one.threads = 1;
    FitSettings withoutGuess = one;
    withoutGuess.guess = 0;
    const std::size_t folds = std::size_t(split.folds());
    std::vector<StudentAnswers> training(folds);
    FitEvaluation evaluation;
    // Sized before the threads start, so that each job writes an element of its own and nothing is
    // reallocated under them.
    evaluation.foldFits.resize(folds);
    evaluation.foldFitsWithoutGuess.resize(folds);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The largest folds first, so the last to finish is a small one.
        for (std::size_t k; (k = next++) < 2 * folds;) {
            // With 5 folds, k = 0 and 1 take fold 4, and k = 8 and 9 take fold 0; the even k is
            // the fit with the guess.
            const std::size_t fold = folds - 1 - k / 2;
            if (k % 2 == 0)
                evaluation.foldFits[fold] = FsrsOptimizer(one).fit(training[fold]);
            else
                evaluation.foldFitsWithoutGuess[fold] =
                    FsrsOptimizer(withoutGuess).fit(training[fold]);
        }
    };
    // Filled before the first thread starts; the workers then only read it.
    for (std::size_t fold = 0; fold < folds; ++fold)
        training[fold] = split.trainingAnswers(int(fold));
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too; with `threads` at 1 or less it does all
    // the fits itself.
    for (int t = 1; t < std::min(settings.threads, int(2 * folds)); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    std::vector<FsrsParameters> fitted, fittedWithoutGuess;
    for (std::size_t fold = 0; fold < folds; ++fold) {
        fitted.push_back(evaluation.foldFits[fold].parameters);
        fittedWithoutGuess.push_back(evaluation.foldFitsWithoutGuess[fold].parameters);
    }
    const std::vector<FsrsParameters> defaults(std::size_t(split.folds()), Fsrs::DefaultParameters);
    evaluation.defaults =
        scoreTestAnswers(student, split, testRecall(student, split, defaults), settings.guess);
    evaluation.fitted =
        scoreTestAnswers(student, split, testRecall(student, split, fitted), settings.guess);
    evaluation.fittedWithoutGuess =
        scoreTestAnswers(student, split, testRecall(student, split, fittedWithoutGuess), 0);
    return evaluation;
}

} // namespace trasvelo::study
