#pragma once

#include "journal/question_identity.h"
#include "study/fsrs.h"

#include <QtGlobal>

#include <vector>

namespace trasvelo::study {

// A question due on the day of the review, as the queue orders it.
struct DueQuestion {
    QuestionIdentity question = 0;
    qint64 overdueDays = 0;    // days past its due day
    double retrievability = 0; // FSRS's chance of recall today
    MemoryState memory;        // FSRS's, after its last answer
    qint64 elapsedDays = 0;    // since its last answer
};

// The days ahead at which the queue weighs what a review today is worth.
constexpr int SavedRecallHorizonDays = 7;

// The recalls a review today saves `horizonDays` from now (a week for the queue): the chance
// of recall then if the question is answered today (recalled with chance R, its memory then
// FSRS's after a right answer, else after a wrong one), less the chance then if it waits.
// `fsrs` is the schedule's.
double recallsSaved(const Fsrs& fsrs, const DueQuestion& due,
                    double horizonDays = SavedRecallHorizonDays);

// The order of the questions due, which decides the ones taken when --max cuts the queue:
// the most recalls saved first (recallsSaved), then by identity, so that the order is fixed.
// On synthetic students over 60 days with a daily limit it kept more questions recalled than
// the most overdue first (docs/history.md, bench_review_queue).
void orderDueQuestions(std::vector<DueQuestion>& due, const Fsrs& fsrs);

} // namespace trasvelo::study
