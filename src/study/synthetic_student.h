#pragma once

#include "study/study_answers.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace trasvelo::study {

// A made-up student, for tests and benchmarks: how the student studies and remembers.
struct SyntheticStudentProfile {
    // Everything drawn follows from the seed, the same on every machine.
    std::uint64_t seed = 1;
    int questions = 300;
    int days = 120;
    // The chance of a blind guess being right (0: the student never guesses right).
    double guess = ThreeAnswerGuess;
    // Sessions fall on days drawn at random, this many a week on average.
    double sessionsPerWeek = 4;
    // A pause with no session (holidays, illness): its first day and its length in days.
    int pauseStart = 0;
    int pauseDays = 0;
    int newPerSession = 10;
    int reviewsPerSession = 80;
    // The chance a due question is put off to a later session all the same.
    double putOff = 0.1;
    // The spread of the days a question waits around its interval (log scale).
    double intervalNoise = 0.2;
    // The chance of knowing a question before its first answer.
    double priorKnowledge = 0.3;
    // The chance that a wrong answer is answered again in the same session.
    double repeatWrong = 0.5;
    // How far the student's own FSRS parameters lie from the defaults: each default times
    // e^(spread × a normal draw), then clipped to fsrs-rs's bounds.
    double parameterSpread = 0.3;
    // Or the student's own parameters, given.
    std::optional<FsrsParameters> parameters;
    // The simulation stops at this many answers.
    std::size_t maximumAnswers = std::numeric_limits<std::size_t>::max();
};

// The student's answers and the memory that made them: every question's memory follows
// FSRS-6 with the student's own parameters (the same unrounded formulas the fit uses), and
// each answer is right with the chance g + (1 - g) R (before a first answer, the chance of
// knowing it beforehand in place of R). The student studies on some days only; each session
// takes the questions due (most overdue first, some put off) by the review's scheduler (FSRS
// with the default parameters, the interval held at 2 days until two right days, waited with
// noise), then new ones, in a shuffled order; a wrong answer may come again the same day.
struct SyntheticStudent {
    FsrsParameters trueParameters{};
    double guess = 0;
    StudentAnswers answers;
    // The day of each answer, from the first day of the study (0): where a journal made of
    // the student puts it, and where the scheduler's days count from.
    std::vector<std::vector<int>> answerDays;
    std::size_t answerCount = 0;
};

SyntheticStudent makeSyntheticStudent(const SyntheticStudentProfile& profile);

// A small generator of its own (xoshiro256** seeded by splitmix64): the same numbers on every
// machine and library, which the standard distributions do not promise.
class StudyRandom {
  public:
    explicit StudyRandom(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Standard normal (Box-Muller).
    double normal();
    // Uniform in [0, n).
    std::size_t below(std::size_t n);

  private:
    std::uint64_t s_[4];
};

} // namespace trasvelo::study
