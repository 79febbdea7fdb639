/*
 * Fits FSRS's parameters to a student's answers in stages, each kept only if it succeeds. fit
 * starts from the defaults, replaces the four initial stabilities, and then has Descent adjust all
 * parameters by mini-batch gradient descent with a pull back towards the starting point. Descent
 * cuts the sorted questions into batches, and batches into pieces that threads work on separately.
 * The cut does not depend on the number of threads, and the pieces' results are added in a fixed
 * order, so rounding does not vary with it.
 */
#include "study/fsrs_optimizer.h"

#include "study/chunk_runner.h"
#include "study/fsrs_memory_walk.h"
#include "study/initial_stability.h"
#include "study/parameter_bounds.h"
#include "study/training_set.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace trasvelo::study {
namespace {

// The answers learned from in one piece of a batch that one thread takes.
constexpr int PiecePredictions = 64;

// Questions [begin, end) of the sorted list, learned from together.
struct Piece {
    std::size_t begin;
    std::size_t end;
};
// The batch owns the consecutive pieces from firstPiece on; `predictions` sets its share of the
// penalty.
struct Batch {
    std::size_t firstPiece;
    std::size_t pieceCount;
    int predictions;
};

// Adam, as fsrs-rs runs it.
class Adam {
  public:
    void step(FsrsParameters& w, const ParameterGradient& g, double rate) {
        constexpr double Beta1 = 0.9;
        constexpr double Beta2 = 0.999;
        constexpr double Epsilon = 1e-8;
        // Counted before use, as at t = 0 both bias terms would be 0 and divide. On the first step
        // a gradient of 4 gives m = 0.4 and v = 0.016, corrected to 4 and 16, so the parameter
        // moves by about the rate whatever the gradient's size.
        ++t_;
        const double bias1 = 1 - std::pow(Beta1, t_);
        const double bias2 = 1 - std::pow(Beta2, t_);
        for (std::size_t i = 0; i < w.size(); ++i) {
            m_[i] = Beta1 * m_[i] + (1 - Beta1) * g[i];
            v_[i] = Beta2 * v_[i] + (1 - Beta2) * g[i] * g[i];
            w[i] -= rate * (m_[i] / bias1) / (std::sqrt(v_[i] / bias2) + Epsilon);
        }
    }

  private:
    ParameterGradient m_{};
    ParameterGradient v_{};
    int t_ = 0;
};

// The squared distance from the start in units of each parameter's spread, without gamma. Its
// derivative is written out in run, and the two must agree.
double penalty(const FsrsParameters& w, const FsrsParameters& start) {
    double sum = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double z = (w[i] - start[i]) / ParameterSpread[i];
        sum += z * z;
    }
    return sum;
}

// The descent over a training set: its batches, pieces and the threads that run them.
class Descent {
  public:
    Descent(const TrainingSet& set, const FitSettings& settings)
        : set_(set), settings_(settings), runner_(std::max(1, settings.threads)) {
        // Shortest questions first, as fsrs-rs sorts them; ties keep the questions' order.
        order_.resize(set.questions.size());
        std::iota(order_.begin(), order_.end(), std::size_t(0));
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            return set.questions[a].weights.size() < set.questions[b].weights.size();
        });
        Batch batch{0, 0, 0};
        Piece piece{0, 0};
        int piecePredictions = 0;
        for (std::size_t k = 0; k < order_.size(); ++k) {
            const int n = set.questions[order_[k]].predictions;
            // A question is never split. The check for a batch already holding predictions lets
            // one larger than batchSize open a batch instead of closing an empty one. With a limit
            // of 512, 500 and then 20 closes the batch at 500.
            if (batch.predictions > 0 && batch.predictions + n > settings.batchSize) {
                // The open piece must be closed first, so that the batch counts it and the next
                // batch's firstPiece comes after it.
                closePiece(piece, k, batch, piecePredictions);
                batches_.push_back(batch);
                batch = {pieces_.size(), 0, 0};
            } else if (piecePredictions > 0 && piecePredictions + n > PiecePredictions) {
                closePiece(piece, k, batch, piecePredictions);
            }
            batch.predictions += n;
            piecePredictions += n;
        }
        // Closes what the loop left open; with no predictions at all there are no batches.
        if (batch.predictions > 0) {
            closePiece(piece, order_.size(), batch, piecePredictions);
            batches_.push_back(batch);
        }
        pieceLoss_.resize(pieces_.size());
        pieceGradient_.resize(pieces_.size());
    }

    FsrsParameters run(const FsrsParameters& start) {
        const double total = double(set_.predictions);
        const std::size_t steps = batches_.size() * std::size_t(settings_.epochs);
        std::mt19937_64 random(settings_.seed);
        std::vector<std::size_t> batchOrder(batches_.size());
        // `w` moves while `start` stays fixed as the centre of the penalty.
        FsrsParameters w = start;
        FsrsParameters best = start;
        double bestLoss = INFINITY;
        Adam adam;
        std::size_t step = 0;
        for (int epoch = 0; epoch < settings_.epochs; ++epoch) {
            std::iota(batchOrder.begin(), batchOrder.end(), std::size_t(0));
            for (std::size_t i = batchOrder.size(); i > 1; --i)
                std::swap(batchOrder[i - 1], batchOrder[random() % i]);
            for (std::size_t b : batchOrder) {
                // The learning rate along the cosine, from the full rate to 0.
                const double rate =
                    settings_.learningRate *
                    (1 + std::cos(std::numbers::pi * double(step) / double(steps))) / 2;
                ++step;
                const Batch& batch = batches_[b];
                ParameterGradient g = batchGradient(w, batch);
                // The penalty is spread over the batches by their predictions, so that one epoch
                // applies it once: a batch of 100 out of 1000 carries a tenth.
                const double scale = settings_.gamma * batch.predictions / total;
                for (std::size_t i = 0; i < g.size(); ++i)
                    g[i] +=
                        2 * (w[i] - start[i]) / (ParameterSpread[i] * ParameterSpread[i]) * scale;
                adam.step(w, g, rate);
                // Clipped after every step, so that the next gradient and the epoch's loss are
                // worked out within the bounds.
                clipToBounds(w);
            }
            const double loss = (wholeLoss(w) + settings_.gamma * penalty(w, start)) / total;
            // Keeps the best epoch, not the last. A NaN loss compares false, so such an epoch is
            // never chosen, and if none is, `start` is returned.
            if (loss < bestLoss) {
                bestLoss = loss;
                best = w;
            }
        }
        return best;
    }

  private:
    void closePiece(Piece& piece, std::size_t end, Batch& batch, int& predictions) {
        piece.end = end;
        pieces_.push_back(piece);
        ++batch.pieceCount;
        // The next piece begins where this one ended, so the pieces cover the sorted list without
        // gaps.
        piece = {end, end};
        predictions = 0;
    }

    double pieceLoss(const FsrsMemoryWalk& walk, std::size_t p, ParameterGradient* g) {
        // Each thread's room for the backward walk.
        thread_local std::vector<FsrsMemoryWalk::Step> steps;
        double loss = 0;
        for (std::size_t k = pieces_[p].begin; k < pieces_[p].end; ++k) {
            const TrainingQuestion& q = set_.questions[order_[k]];
            loss += walk.loss(*q.answers, q.weights.data(), q.weights.size(), settings_.guess, g,
                              steps);
        }
        return loss;
    }

    ParameterGradient batchGradient(const FsrsParameters& w, const Batch& batch) {
        const FsrsMemoryWalk walk(w);
        const std::function<void(std::size_t)> work = [&](std::size_t i) {
            const std::size_t p = batch.firstPiece + i;
            // Cleared first because the walk adds to the gradient it is given. Each piece has its
            // own slot, so threads share no sum.
            pieceGradient_[p].fill(0);
            pieceLoss(walk, p, &pieceGradient_[p]);
        };
        runner_.run(batch.pieceCount, work);
        ParameterGradient g{};
        // Adds in piece order after the run, not as threads finish, since floating-point sums
        // depend on their order.
        for (std::size_t i = 0; i < batch.pieceCount; ++i) {
            for (std::size_t j = 0; j < g.size(); ++j)
                g[j] += pieceGradient_[batch.firstPiece + i][j];
        }
        return g;
    }

    double wholeLoss(const FsrsParameters& w) {
        const FsrsMemoryWalk walk(w);
        const std::function<void(std::size_t)> work = [&](std::size_t p) {
            pieceLoss_[p] = pieceLoss(walk, p, nullptr);
        };
        runner_.run(pieces_.size(), work);
        return std::accumulate(pieceLoss_.begin(), pieceLoss_.end(), 0.0);
    }

    // Held by reference: the training set and the settings must outlive the descent.
    const TrainingSet& set_;
    const FitSettings& settings_;
    ChunkRunner runner_;
    std::vector<std::size_t> order_;
    std::vector<Piece> pieces_;
    std::vector<Batch> batches_;
    std::vector<double> pieceLoss_;
    std::vector<ParameterGradient> pieceGradient_;
};

} // namespace

// Each early return hands back the last stage completed, with `stage` and `parameters` set
// together. `answers` is filled in even when the defaults are returned.
FsrsFit FsrsOptimizer::fit(const StudentAnswers& student) const {
    FsrsFit fit;
    fit.parameters = Fsrs::DefaultParameters;
    const TrainingSet set = makeTrainingSet(student);
    fit.answers = set.predictions;
    if (set.predictions < settings_.minimumForInitialStabilities)
        return fit;
    const std::optional<InitialStabilities> initial =
        fitInitialStabilities(set.initialGroups, set.averageRecall, settings_.guess);
    if (!initial)
        return fit;
    // These fill w0 to w3. They are both the descent's starting point and the values its penalty
    // pulls towards.
    std::copy(initial->stabilities.begin(), initial->stabilities.end(), fit.parameters.begin());
    fit.stage = FitStage::InitialStabilities;
    if (set.predictions == set.firstIntervals ||
        set.predictions < settings_.minimumForAllParameters)
        return fit;

    Descent descent(set, settings_);
    FsrsParameters w = descent.run(fit.parameters);
    // One value that is not finite discards the whole descent and leaves the initial stabilities
    // in place.
    if (std::any_of(w.begin(), w.end(), [](double v) { return !std::isfinite(v); }))
        return fit;
    // The walk uses only grades 1 and 3, so w1 and w3 get no gradient from the loss, and none from
    // the penalty while they sit at the start. All four are therefore passed through smoothAndFill
    // again with the counts of the initial fit, after w0 and w2 may have moved.
    std::array<std::optional<double>, 4> first;
    for (int i = 0; i < 4; ++i)
        first[i] = w[i];
    const std::array<double, 4> smoothed = smoothAndFill(first, initial->counts);
    std::copy(smoothed.begin(), smoothed.end(), w.begin());
    fit.parameters = w;
    fit.stage = FitStage::AllParameters;
    return fit;
}

} // namespace trasvelo::study
