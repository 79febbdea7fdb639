#pragma once

#include "study/review_queue.h"
#include "study/review_schedule.h"
#include "study/study_answers.h"

#include <cstdint>
#include <functional>

namespace trasvelo::study {

// Days of study of a synthetic student under today's review, to measure how the review
// orders and holds back questions (docs/history.md): the student's own memory follows FSRS-6
// with parameters of its own (drawn around the defaults as makeSyntheticStudent draws them),
// an answer is right when the student recalls it or, failing that, guesses right among three;
// the review schedules by FSRS's defaults (as repaso does before a fit) with a rule for
// guesses, and each day takes at most `dailyLimit` of the questions due, in the order asked
// for, and `newPerDay` new ones. Deterministic for a seed.
struct QueueScenario {
    std::uint64_t seed = 1;
    int questions = 3000;
    // Days of study before the days measured, without a limit; then a pause with no study.
    int warmUpDays = 0;
    int pauseDays = 0;
    // The days measured, each with a session but for a few (`sessionChance`).
    int days = 60;
    double sessionChance = 6.0 / 7.0;
    int dailyLimit = 50;
    int newPerDay = 15;
    double guess = ThreeAnswerGuess;
    double priorKnowledge = 0.3;
    double parameterSpread = 0.3;
    // Whether a right guess does for the memory what a recall does (the fit's model: FSRS
    // moves by the grade seen), or nothing more than a wrong answer does (the student did not
    // know it: a lucky guess teaches no recall).
    bool luckyGuessIsRecall = false;
    GuessRule guessRule;
    // Whether the review schedules by the student's own parameters (as after a fit that found
    // them) rather than by the defaults.
    bool scheduleByTrueParameters = false;
};

// What the days measured did.
struct QueueOutcome {
    // The expected number of questions the student would recall on the day after the last,
    // of those studied: the sum of the memory's retrievability; and its mean over the days
    // measured (each day's before its session).
    double knowledge = 0;
    double meanKnowledge = 0;
    // The reviews of due questions, and the recalls among them (right answers not by chance).
    int reviews = 0;
    int recalls = 0;
};

// An order of the questions due, given the review's scheduler: sorts them, first the first.
using QueueOrder = std::function<void(std::vector<DueQuestion>& due, const Fsrs& scheduler)>;

QueueOutcome simulateQueue(const QueueScenario& scenario, const QueueOrder& order);

} // namespace trasvelo::study
