#pragma once

#include "study/initial_stability.h"
#include "study/study_answers.h"

#include <cstddef>
#include <vector>

namespace trasvelo::study {

// The answers a fit learns from, chosen and weighed as fsrs-rs's optimizer does:
// - every predicted answer (isPredicted) is one, its question's earlier answers its history;
// - the outlier rule: a question's first interval (its first predicted answer) is grouped by
//   the grade of its first answer and its days; within each grade the smallest groups (by
//   size, then fewer days first) that together hold under 5 % of the grade's first intervals,
//   or under 20 of them, are dropped, and so is every later group of fewer than 6 answers or
//   of more than 100 days: a question whose first interval is dropped is left out whole;
// - the first intervals of the groups kept give the initial stabilities;
// - recent answers weigh more: the k-th of N in time order weighs 0.25 + 0.75 (k / (N - 1))³;
// - a prediction after more than 255 answers of its question is left out.
struct TrainingQuestion {
    const AnswerHistory* answers = nullptr;
    // The weight of each answer up to the question's last one learned from (0: not learned).
    std::vector<double> weights;
    int predictions = 0;
};

struct TrainingSet {
    std::vector<TrainingQuestion> questions;
    // The answers learned from (weighted), and those of them that are first intervals.
    std::size_t predictions = 0;
    std::size_t firstIntervals = 0;
    // The share of right answers among them.
    double averageRecall = 0;
    // The first intervals of the groups kept, for the initial stabilities.
    std::vector<FirstInterval> initialGroups;
};

constexpr int MaximumSequence = 256;

TrainingSet makeTrainingSet(const StudentAnswers& student);

} // namespace trasvelo::study
