#pragma once

#include "journal/question_identity.h"
#include "topics/topic_file.h"

#include <QList>
#include <QtGlobal>

#include <random>
#include <vector>

namespace trasvelo::study {

// Random numbers from a seed that give the same draw on every machine: the 64-bit Mersenne
// Twister, whose output the C++ standard fixes to the bit, and a draw below a bound of our
// own (the standard's distributions differ between libraries), without bias.
class SeededDraw {
  public:
    explicit SeededDraw(quint64 seed) : engine_(seed) {}
    // A whole number from 0 to bound − 1 (bound at least 1).
    quint64 below(quint64 bound);

  private:
    std::mt19937_64 engine_;
};

// The largest seed `--semilla` takes (the journal keeps it as a signed 64-bit number).
constexpr quint64 MaxSeed = 9223372036854775807ULL;

// How many of `n` questions each topic gives, in proportion to the sizes: each its whole
// share rounded down, and the questions left over one each to the largest remainders (the
// topic named first on a tie). All of them when `n` is the sum or more.
std::vector<int> shareOut(const std::vector<int>& sizes, int n);

// One question of the exam: the topic (its place among the sizes) and the question in it,
// from 0.
struct ExamPick {
    int topic = 0;
    int question = 0;
};

// A mock exam of `n` questions from topics of these sizes: shareOut's number from each,
// drawn without repetition, then all of them mixed. The same seed gives the same exam.
std::vector<ExamPick> drawExam(const std::vector<int>& sizes, int n, quint64 seed);

// One question of a mock exam drawn from topic files: its topic (a place in the list), its
// record there (from 0) and its identity.
struct DrawnQuestion {
    int topic = 0;
    int record = 0;
    QuestionIdentity identity = 0;
};

// A mock exam of `n` questions from these topics, as `simulacro` writes it and the study
// window sits it: a question that two topics hold (or one topic twice) counts once, where it
// comes first; then drawExam over the sizes left. `available` is the questions there were.
struct MockExamDraw {
    std::vector<DrawnQuestion> questions;
    int available = 0;
};
MockExamDraw drawMockExam(const QList<TopicFile>& topics, int n, quint64 seed);

// How many of the `n` questions of that draw each topic gives (its questions that no topic
// before it holds, shared out as drawExam shares them).
std::vector<int> mockExamShares(const QList<TopicFile>& topics, int n);

} // namespace trasvelo::study
