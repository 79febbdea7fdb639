#pragma once

#include "study/fsrs.h"

#include <cstdint>
#include <vector>

namespace trasvelo::study {

using FsrsParameters = Fsrs::Parameters;

// One answer to a question, as the fit and the evaluation read it.
struct StudyAnswer {
    // Its place in time among all of the student's answers: its time, or its index in the
    // journal. Only the order counts: it decides which answers are the older ones.
    std::int64_t order = 0;
    // Whole study days since the question's previous answer: 0 for the first answer and for
    // one on the same day as the one before.
    int days = 0;
    bool right = false;
};

// A question's answers, in time order.
using AnswerHistory = std::vector<StudyAnswer>;

// The answers of one student, question by question.
using StudentAnswers = std::vector<AnswerHistory>;

// The chance of a blind guess being right with three answers to choose from.
constexpr double ThreeAnswerGuess = 1.0 / 3.0;

// The model's chance that an answer is right: a student who recalls the answer (chance R,
// FSRS's retrievability) is right, and one who does not is right by a blind guess (chance g).
// g = 0 is FSRS alone.
inline double rightChance(double recall, double guess) {
    return guess + (1 - guess) * recall;
}

// An answer FSRS predicts, and so one the fit learns from and the evaluation scores: every
// answer after the first that comes a day or more after the one before. Answers on the same
// day as the one before only move the memory (FSRS's same-day formula); recall there is 1.
inline bool isPredicted(const AnswerHistory& answers, std::size_t index) {
    return index > 0 && answers[index].days > 0;
}

// Where an answer is: its question and its place among the question's answers.
struct AnswerPlace {
    std::size_t question = 0;
    std::size_t index = 0;
};

// The student's answers, or only the predicted ones, in time order (by `order`; answers of one
// order in the order of their questions).
std::vector<AnswerPlace> inTimeOrder(const StudentAnswers& student, bool predictedOnly);

} // namespace trasvelo::study
