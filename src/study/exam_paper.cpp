#include "study/exam_paper.h"

#include "companion/mock_exam.h"
#include "topics/regpre.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace trasvelo::study {

namespace {

constexpr qint64 MinuteMs = 60'000;

QString shown(const QString& field) {
    return trimTrailingSpaces(field);
}

} // namespace

ExamPaper drawPaper(const std::vector<SyllabusTopic>& syllabus, int count, quint64 seed,
                    Penalty penalty, qint64 allowedMs) {
    // Each topic's records whose question comes first there, and their identities.
    std::vector<std::vector<int>> distinct(syllabus.size());
    std::vector<std::vector<QuestionIdentity>> identities(syllabus.size());
    std::vector<int> sizes;
    QSet<QuestionIdentity> seen;
    for (size_t t = 0; t < syllabus.size(); ++t) {
        const QByteArray& records = syllabus[t].records;
        const int n = int(records.size() / RegPre::RecordLength);
        for (int i = 0; i < n; ++i) {
            const QuestionIdentity q = questionIdentity(
                records.mid(qsizetype(i) * RegPre::RecordLength, RegPre::RecordLength));
            if (seen.contains(q))
                continue;
            seen.insert(q);
            distinct[t].push_back(i);
            identities[t].push_back(q);
        }
        sizes.push_back(int(distinct[t].size()));
    }

    ExamPaper paper;
    paper.seed = seed;
    paper.penalty = penalty;
    for (const SyllabusTopic& topic : syllabus)
        paper.topics.push_back(topic.fileName);
    for (const temario::ExamPick& pick : temario::drawExam(sizes, count, seed)) {
        const size_t t = size_t(pick.topic);
        const int record = distinct[t][size_t(pick.question)];
        const RegPre reg = RegPre::fromBytes(syllabus[t].records.mid(
            qsizetype(record) * RegPre::RecordLength, RegPre::RecordLength));
        ExamQuestion q;
        q.topic = pick.topic;
        q.record = record + 1;
        q.identity = identities[t][size_t(pick.question)];
        q.text = shown(reg.TexPre);
        q.fields = {shown(reg.ResCor), shown(reg.ResFal1), shown(reg.ResFal2)};
        paper.questions.push_back(std::move(q));
    }
    paper.allowedMs = allowedMs > 0 ? allowedMs : qint64(paper.questions.size()) * MinuteMs;
    return paper;
}

std::vector<AnswerOrder> answerOrders(quint64 seed, int questions) {
    temario::SeededDraw draw(seed ^ AnswerOrderSalt);
    std::vector<AnswerOrder> orders;
    orders.reserve(size_t(std::max(questions, 0)));
    for (int q = 0; q < questions; ++q) {
        AnswerOrder order{ChosenAnswer::Right, ChosenAnswer::FirstWrong, ChosenAnswer::SecondWrong};
        for (int i = 2; i > 0; --i)
            std::swap(order[size_t(i)], order[size_t(draw.below(quint64(i) + 1))]);
        orders.push_back(order);
    }
    return orders;
}

} // namespace trasvelo::study
