/*
 * Chooses the answers a fit learns from and weighs them by age. Questions are first grouped by
 * their first interval and the outlier groups dropped; the predictions of the questions kept are
 * then ranked in time, and each rank gives a weight. The same groups, less the dropped ones,
 * become the counts for the initial stabilities. The result points into the student's answers,
 * which must outlive it.
 */
#include "study/training_set.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace trasvelo::study {
namespace {

using GroupKey = std::pair<int, int>; // first grade, days of the first interval

// The index of the first predicted answer, or -1 when the question has none and so takes no part
// in the fit.
int firstPredicted(const AnswerHistory& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (isPredicted(answers, i))
            return int(i);
    }
    return -1;
}

int gradeOf(bool right) {
    return right ? 3 : 1;
}

// The (grade, days) groups the outlier rule drops, and the sizes of the others.
std::set<GroupKey> droppedGroups(const std::map<GroupKey, std::vector<std::size_t>>& groups) {
    std::set<GroupKey> dropped;
    std::map<int, std::vector<std::pair<int, std::size_t>>> byGrade; // days, size
    for (const auto& [key, members] : groups)
        byGrade[key.first].push_back({key.second, members.size()});
    for (auto& [grade, subgroups] : byGrade) {
        // Smallest first, and among groups of one size the fewer days first.
        std::sort(subgroups.begin(), subgroups.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        std::size_t total = 0;
        for (const auto& subgroup : subgroups)
            total += subgroup.second;
        // A grade with fewer than 20 first intervals loses all its groups, as their sum never
        // reaches this share.
        const std::size_t share = std::max<std::size_t>(20, total / 20);
        std::size_t removed = 0;
        for (const auto& [days, size] : subgroups) {
            // Sizes 3, 8, 12 and 400 total 423, so the share is 21. The first two are dropped (3,
            // then 11 removed); 12 would make 23, so it and 400 are judged by their own size and
            // days instead.
            if (removed + size >= share) {
                if (!(size >= 6 && days <= (grade != 4 ? 100 : 365)))
                    dropped.insert({grade, days});
            } else {
                removed += size;
                dropped.insert({grade, days});
            }
        }
    }
    return dropped;
}

} // namespace

TrainingSet makeTrainingSet(const StudentAnswers& student) {
    // The outlier rule, on each question's first interval.
    std::map<GroupKey, std::vector<std::size_t>> groups;
    std::vector<int> firstIndex(student.size(), -1);
    for (std::size_t q = 0; q < student.size(); ++q) {
        firstIndex[q] = firstPredicted(student[q]);
        if (firstIndex[q] >= 0) {
            const AnswerHistory& answers = student[q];
            // The grade is that of the very first answer, but the days are those before the first
            // predicted one, which may come later.
            groups[{gradeOf(answers[0].right), answers[std::size_t(firstIndex[q])].days}].push_back(
                q);
        }
    }
    const std::set<GroupKey> dropped = droppedGroups(groups);

    TrainingSet set;
    std::vector<std::size_t> kept; // questions kept, in their order
    std::vector<bool> isKept(student.size(), false);
    for (std::size_t q = 0; q < student.size(); ++q) {
        if (firstIndex[q] < 0)
            continue;
        const AnswerHistory& answers = student[q];
        const GroupKey key{gradeOf(answers[0].right), answers[std::size_t(firstIndex[q])].days};
        if (dropped.count(key))
            continue;
        kept.push_back(q);
        isKept[q] = true;
    }
    std::vector<AnswerPlace> predictions = inTimeOrder(student, true);
    // Erased before ranking, so the ranks and N count only answers of questions kept.
    std::erase_if(predictions, [&](const AnswerPlace& p) { return !isKept[p.question]; });
    for (const auto& [key, members] : groups) {
        if (dropped.count(key))
            continue;
        FirstInterval interval{key.first, key.second, 0, 0};
        for (std::size_t q : members) {
            ++interval.count;
            interval.right += student[q][std::size_t(firstIndex[q])].right ? 1 : 0;
        }
        set.initialGroups.push_back(interval);
    }

    // From a question's index in student to its place in set.questions. The 0 of a question left
    // out is never read, as its predictions are gone.
    std::vector<std::size_t> slot(student.size(), 0);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        slot[kept[k]] = k;
        TrainingQuestion question;
        question.answers = &student[kept[k]];
        set.questions.push_back(std::move(question));
    }
    // At least 1, so that a lone prediction weighs 0.25 instead of dividing 0 by 0.
    const double span = std::max(double(predictions.size()) - 1, 1.0);
    std::size_t right = 0;
    for (std::size_t rank = 0; rank < predictions.size(); ++rank) {
        const AnswerPlace& p = predictions[rank];
        // Counted before the length limit: averageRecall and the ranks take in answers past it,
        // while set.predictions does not.
        right += student[p.question][p.index].right ? 1 : 0;
        if (p.index >= MaximumSequence)
            continue;
        TrainingQuestion& question = set.questions[slot[p.question]];
        // The gaps filled here stay 0, which marks answers that serve only as history.
        if (question.weights.size() <= p.index)
            question.weights.resize(p.index + 1, 0.0);
        // With 5 predictions, rank 2 weighs 0.25 + 0.75 × 0.125 = 0.34375 and the last one 1.
        question.weights[p.index] = 0.25 + 0.75 * std::pow(double(rank) / span, 3);
        ++question.predictions;
        ++set.predictions;
        if (int(p.index) == firstIndex[p.question])
            ++set.firstIntervals;
    }
    set.averageRecall = predictions.empty() ? 0 : double(right) / double(predictions.size());
    // Left to the end, because erasing shifts the places that slot holds.
    std::erase_if(set.questions, [](const TrainingQuestion& q) { return q.predictions == 0; });
    return set;
}

} // namespace trasvelo::study
