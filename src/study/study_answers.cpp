/*
 * Flattens the per-question histories into one list of positions, sorted by each answer's order;
 * the answers themselves are not copied.
 */
#include "study/study_answers.h"

#include <algorithm>

namespace trasvelo::study {

std::vector<AnswerPlace> inTimeOrder(const StudentAnswers& student, bool predictedOnly) {
    std::vector<AnswerPlace> places;
    for (std::size_t q = 0; q < student.size(); ++q) {
        for (std::size_t i = 0; i < student[q].size(); ++i) {
            if (!predictedOnly || isPredicted(student[q], i))
                places.push_back({q, i});
        }
    }
    // Places were gathered question by question, so a stable sort leaves ties in that order.
    std::stable_sort(places.begin(), places.end(), [&](const AnswerPlace& a, const AnswerPlace& b) {
        return student[a.question][a.index].order < student[b.question][b.index].order;
    });
    return places;
}

} // namespace trasvelo::study
