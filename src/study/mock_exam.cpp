/*
 * Draws a reproducible exam from several topics. distinctQuestions drops repeats, shareOut splits
 * the number wanted over the sizes left, and drawExam picks within each topic and mixes the picks,
 * which drawMockExam maps back to file records. One SeededDraw serves the whole draw, so the order
 * and bounds of the calls to below are part of what a seed means: changing them can give another
 * exam for the same seed.
 */
#include "study/mock_exam.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace trasvelo::study {

quint64 SeededDraw::below(quint64 bound) {
    // The numbers at the top of the range that would favour the smaller results are drawn
    // again.
    const quint64 limit = bound == 0 ? 0 : ~quint64(0) - (~quint64(0) % bound + 1) % bound;
    quint64 r;
    // With a bound of 10, 2^64 leaves 6 over, so the last 6 values are drawn again and each
    // remainder is equally likely.
    do {
        r = engine_();
    } while (r > limit);
    return r % bound;
}

std::vector<int> shareOut(const std::vector<int>& sizes, int n) {
    const qint64 total = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    if (n >= total)
        return sizes;
    std::vector<int> shares(sizes.size());
    std::vector<qint64> remainders(sizes.size());
    int given = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const qint64 exact = qint64(n) * sizes[i]; // over total
        shares[i] = int(exact / total);
        remainders[i] = exact % total;
        given += shares[i];
    }
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    // Sizes 5, 3 and 2 with n = 4 give 2, 1 and 0 with remainders 0, 2 and 8, so the one question
    // left goes to the third topic. Any questions left are fewer than the topics with a remainder
    // above 0, so an empty topic gets none.
    for (size_t k = 0; given < n && k < order.size(); ++k) {
        ++shares[order[k]];
        ++given;
    }
    return shares;
}

std::vector<ExamPick> drawExam(const std::vector<int>& sizes, int n, quint64 seed) {
    SeededDraw draw(seed);
    const std::vector<int> shares = shareOut(sizes, n);
    std::vector<ExamPick> exam;
    for (size_t t = 0; t < sizes.size(); ++t) {
        // The first shares[t] places of a shuffle (Fisher and Yates) of the topic's questions.
        std::vector<int> questions(static_cast<size_t>(sizes[t]));
        std::iota(questions.begin(), questions.end(), 0);
        for (int i = 0; i < shares[t]; ++i) {
            // shareOut gives no topic more than its size, so the bound is at least 1 here.
            const int j = i + int(draw.below(quint64(sizes[t] - i)));
            std::swap(questions[size_t(i)], questions[size_t(j)]);
            exam.push_back({int(t), questions[size_t(i)]});
        }
    }
    for (size_t i = exam.size(); i > 1; --i)
        std::swap(exam[i - 1], exam[size_t(draw.below(i))]);
    return exam;
}

namespace {

// Each topic's questions by their place, a question seen before left out.
std::vector<std::vector<DrawnQuestion>> distinctQuestions(const QList<TopicFile>& topics) {
    std::vector<std::vector<DrawnQuestion>> distinct(size_t(topics.size()));
    // One set for all the topics, so a repeat is caught across files as well as within one.
    QSet<QuestionIdentity> seen;
    for (qsizetype t = 0; t < topics.size(); ++t) {
        const TopicFile& topic = topics.at(t);
        for (int i = 0; i < topic.count(); ++i) {
            const QuestionIdentity q = questionIdentity(topic.record(i));
            if (seen.contains(q))
                continue;
            seen.insert(q);
            distinct[size_t(t)].push_back({int(t), i, q});
        }
    }
    return distinct;
}

std::vector<int> sizesOf(const std::vector<std::vector<DrawnQuestion>>& distinct) {
    std::vector<int> sizes;
    for (const auto& questions : distinct)
        sizes.push_back(int(questions.size()));
    return sizes;
}

} // namespace

MockExamDraw drawMockExam(const QList<TopicFile>& topics, int n, quint64 seed) {
    const std::vector<std::vector<DrawnQuestion>> distinct = distinctQuestions(topics);
    const std::vector<int> sizes = sizesOf(distinct);
    MockExamDraw out;
    out.available = std::accumulate(sizes.begin(), sizes.end(), 0);
    // pick.question is a place in the list without repeats, not a record number; the two differ
    // once an earlier question of the topic has been left out.
    for (const ExamPick& pick : drawExam(sizes, n, seed))
        out.questions.push_back(distinct[size_t(pick.topic)][size_t(pick.question)]);
    return out;
}

std::vector<int> mockExamShares(const QList<TopicFile>& topics, int n) {
    return shareOut(sizesOf(distinctQuestions(topics)), n);
}

} // namespace trasvelo::study
