/*
 * Ranks the due questions by what answering them today would gain: each gain is worked out once
 * and stored beside its question, and the sort then compares the stored numbers.
 */
#include "study/review_queue.h"

#include <algorithm>
#include <utility>

namespace trasvelo::study {

double recallsSaved(const Fsrs& fsrs, const DueQuestion& due, double horizonDays) {
    const double days = double(due.elapsedDays);
    const double r = due.retrievability;
    const MemoryState recalled = fsrs.next(due.memory, days, true);
    const MemoryState forgotten = fsrs.next(due.memory, days, false);
    // With R 0.8 and later chances of 0.9 after a right answer and 0.6 after a wrong one,
    // answering gives 0.72 + 0.12 = 0.84; if waiting gives 0.7, the gain is 0.14.
    return r * fsrs.retrievability(horizonDays, recalled.stability) +
           (1 - r) * fsrs.retrievability(horizonDays, forgotten.stability) -
           fsrs.retrievability(days + horizonDays, due.memory.stability);
}

void orderDueQuestions(std::vector<DueQuestion>& due, const Fsrs& fsrs) {
    std::vector<std::pair<double, DueQuestion>> keyed;
    keyed.reserve(due.size());
    for (const DueQuestion& d : due)
        keyed.push_back({recallsSaved(fsrs, d), d});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.question < b.second.question;
    });
    for (std::size_t i = 0; i < due.size(); ++i)
        due[i] = keyed[i].second;
}

} // namespace trasvelo::study
