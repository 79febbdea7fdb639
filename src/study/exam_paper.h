#pragma once

#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "study/exam_score.h"
#include "topics/topic_file.h"

#include <QList>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace trasvelo::study {

// A mock exam as it is sat: its questions in the exam's order, where each comes from, the
// seed of its draw, the penalty of a wrong answer and the time allowed.

// One question of the paper, as its topic keeps it.
struct ExamQuestion {
    int topic = 0;                 // its topic, a place in ExamPaper::topics
    int record = 0;                // its record in that topic, from 1
    QuestionIdentity identity = 0; // as the journal knows it
    QString text;                  // the question, without the field's padding
    // The right answer, the first wrong one and the second, as the record holds them
    // (ResCor, ResFal1, ResFal2), by ChosenAnswer: fields[int(ChosenAnswer::Right)]…
    std::array<QString, 3> fields;
    QString explanation; // the teacher's explanation; "" when there is none
};

struct ExamPaper {
    std::vector<QString> topics; // the topic files, without folder, in the order named
    std::vector<ExamQuestion> questions;
    quint64 seed = 0;
    Penalty penalty;
    qint64 allowedMs = 0; // the time allowed
};

// The paper of `count` questions from these topics, drawn as `trasvelo-temario simulacro`
// draws them with the same seed (drawMockExam). With the official pace of one minute a
// question when `allowedMs` is not given (0).
ExamPaper drawPaper(const QList<TopicFile>& syllabus, int count, quint64 seed, Penalty penalty,
                    qint64 allowedMs = 0);

// The order in which each question's three answers stand in a sitting, top to bottom (A, B,
// C), for the questions of a paper drawn with `seed`. The rule, fixed so that a sitting is
// taken up again in the same order: the 64-bit Mersenne Twister of the draw (SeededDraw),
// seeded with `seed` XOR AnswerOrderSalt; for each question in the exam's order, the three
// fields (right, first wrong, second wrong) shuffled by Fisher and Yates from the bottom:
// j = below(3) swaps place 3 with place j + 1, then j = below(2) swaps place 2 with place
// j + 1. Each of the six orders is as likely.
constexpr quint64 AnswerOrderSalt = 0x9E3779B97F4A7C15ULL; // the golden ratio's bits
using AnswerOrder = std::array<ChosenAnswer, 3>;
std::vector<AnswerOrder> answerOrders(quint64 seed, int questions);

// Gives each question of `paper` the teacher's explanation the program folder `folder` keeps
// for its identity (explanations/explanation_store.h), "" for one without: the journal keeps a
// sitting's texts but not the explanations, which follow their questions in a file of their
// own. The file unreadable: none.
void explainPaper(ExamPaper& paper, const QString& folder);

} // namespace trasvelo::study
