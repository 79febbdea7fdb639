/*
 * Builds a mock exam's paper from a seeded draw over the topic files, and works out its answer
 * orders and explanations as separate steps. The orders need only the seed and the number of
 * questions, while explanations are looked up by the identities drawPaper stored.
 */
#include "study/exam_paper.h"

#include "explanations/explanation_store.h"
#include "study/mock_exam.h"

#include <algorithm>
#include <utility>

namespace trasvelo::study {

namespace {

constexpr qint64 MinuteMs = 60'000;

} // namespace

ExamPaper drawPaper(const QList<TopicFile>& syllabus, int count, quint64 seed, Penalty penalty,
                    qint64 allowedMs) {
    ExamPaper paper;
    paper.seed = seed;
    paper.penalty = penalty;
    for (const TopicFile& topic : syllabus)
        paper.topics.push_back(topic.fileName());
    for (const DrawnQuestion& drawn : drawMockExam(syllabus, count, seed).questions) {
        const TopicTexts texts = syllabus.at(drawn.topic).texts(drawn.record);
        ExamQuestion q;
        q.topic = drawn.topic;
        // The draw counts records from 0, the paper from 1.
        q.record = drawn.record + 1;
        q.identity = drawn.identity;
        q.text = texts[0];
        q.fields = {texts[1], texts[2], texts[3]};
        paper.questions.push_back(std::move(q));
    }
    // Paced by the questions in the paper, not by `count`: 40 of them give 2,400,000 ms.
    paper.allowedMs = allowedMs > 0 ? allowedMs : qint64(paper.questions.size()) * MinuteMs;
    return paper;
}

std::vector<AnswerOrder> answerOrders(quint64 seed, int questions) {
    SeededDraw draw(seed ^ AnswerOrderSalt);
    std::vector<AnswerOrder> orders;
    orders.reserve(size_t(std::max(questions, 0)));
    for (int q = 0; q < questions; ++q) {
        AnswerOrder order{ChosenAnswer::Right, ChosenAnswer::FirstWrong, ChosenAnswer::SecondWrong};
        // Drawing 0 and then 1 swaps the first and last places and leaves the middle: second
        // wrong, first wrong, right.
        for (int i = 2; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(draw.below(quint64(i) + 1))]);
        orders.push_back(order);
    }
    return orders;
}

void explainPaper(ExamPaper& paper, const QString& folder) {
    const explanations::StoreReading kept = explanations::readExplanations(folder);
    for (ExamQuestion& q : paper.questions)
        q.explanation = kept.explanations.of(q.identity);
}

} // namespace trasvelo::study
