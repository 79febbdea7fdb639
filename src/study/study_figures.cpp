#include "study/study_figures.h"

#include "study/calendar.h"

#include <QHash>

#include <algorithm>
#include <climits>

#include <sqlite3.h>

namespace trasvelo::study {

namespace {

// Where a question stands in the report's topics.
struct Place {
    int topic;
    int record;
};

// A question of the report's topics: where it stands, and what the journal says of it.
struct Question {
    std::vector<Place> places; // one a topic, its first record there
    int answers = 0;
    int failed = 0;
    qint64 lastTimeMs = LLONG_MIN;
    bool lastRight = false;
};

using Questions = QHash<QuestionIdentity, Question>;

qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The topics' questions, as the topics are now.
void readTopics(const FiguresRequest& request, Questions& questions,
                std::vector<std::vector<QuestionIdentity>>& topicQuestions, StudyFigures& out) {
    for (const TopicFile& t : request.topics) {
        const int index = int(out.topics.size());
        TopicFigures f;
        f.name = t.fileName();
        f.questions = t.count();
        f.weeks.resize(size_t(ChartWeeks));
        std::vector<QuestionIdentity> ids;
        for (int r = 0; r < f.questions; ++r) {
            const QuestionIdentity id = questionIdentity(t.record(r));
            ids.push_back(id);
            std::vector<Place>& places = questions[id].places;
            // A question twice in one topic counts once for it.
            if (places.empty() || places.back().topic != index)
                places.push_back({index, r + 1});
        }
        topicQuestions.push_back(std::move(ids));
        out.topics.append(f);
    }
}

// The answers of the journal, into the figures and the questions.
int readJournal(JournalReader& journal, const FiguresRequest& request, Questions& questions,
                StudyFigures& out) {
    if (const int rc = journal.beginRead(); rc != SQLITE_OK)
        return rc;
    std::vector<JournalIdentityChange> changes;
    int rc = journal.identityChanges(changes);
    if (rc == SQLITE_DONE)
        rc = journal.gaps(out.gaps);
    if (rc != SQLITE_DONE) {
        journal.endRead();
        return rc;
    }
    const IdentityResolver resolver(changes);
    // The bound of the query takes in every time zone; each answer's own day decides.
    const qint64 sinceMs = request.sinceDay ? earliestMomentOf(*request.sinceDay) : LLONG_MIN;
    std::vector<std::vector<qint64>> times(size_t(out.topics.size()));
    QHash<qint64, int> perDay;
    const auto count = [&](const JournalAnswer& a) {
        const qint64 day = localDay(a.timeMs, a.utcOffsetMinutes);
        if (request.sinceDay && day < *request.sinceDay)
            return;
        const bool right = a.right();
        const auto found = questions.find(resolver.current(a.question, a.timeMs));
        if (found == questions.end()) {
            if (request.topicsNamed)
                return;
            ++out.answersElsewhere;
        } else {
            Question& q = *found;
            ++q.answers;
            q.failed += right ? 0 : 1;
            if (a.timeMs >= q.lastTimeMs) {
                q.lastTimeMs = a.timeMs;
                q.lastRight = right;
            }
            const qint64 week = floorDiv(day - out.firstChartDay, 7);
            for (const Place& p : q.places) {
                TopicFigures& f = out.topics[p.topic];
                f.overall.add(right);
                if (day > out.today - 7)
                    f.last7Days.add(right);
                if (day > out.today - 30)
                    f.last30Days.add(right);
                if (!f.lastDay || day > *f.lastDay)
                    f.lastDay = day;
                if (week >= 0 && week < ChartWeeks)
                    f.weeks[size_t(week)].add(right);
                times[size_t(p.topic)].push_back(a.answerMs);
            }
        }
        ++out.answers;
        out.right += right ? 1 : 0;
        ++perDay[day];
    };
    rc = journal.forEachAnswer(sinceMs, count, JournalReader::Columns::Brief);
    // The answers of the mock exams sat in the study window count too, a blank as not right.
    std::vector<JournalAnswer> sat;
    if (rc == SQLITE_DONE)
        rc = journal.sittingAnswers(sat);
    for (const JournalAnswer& a : sat)
        if (a.timeMs >= sinceMs)
            count(a);
    journal.endRead();
    if (rc != SQLITE_DONE)
        return rc;
    for (auto it = perDay.constBegin(); it != perDay.constEnd(); ++it)
        out.answersPerDay.emplace(it.key(), it.value());
    for (qsizetype t = 0; t < out.topics.size(); ++t)
        out.topics[t].medianAnswerMs = medianOf(times[size_t(t)]);
    return SQLITE_DONE;
}

// The questions of each topic by their last answer.
void lastAnswers(const Questions& questions,
                 const std::vector<std::vector<QuestionIdentity>>& topicQuestions,
                 StudyFigures& out) {
    for (qsizetype t = 0; t < out.topics.size(); ++t) {
        TopicFigures& f = out.topics[t];
        for (const QuestionIdentity id : topicQuestions[size_t(t)]) {
            const Question& q = *questions.constFind(id);
            if (q.answers == 0) {
                ++f.newQuestions;
            } else {
                ++f.answeredEver;
                ++(q.lastRight ? f.rightLastTime : f.wrongLastTime);
            }
        }
    }
}

void daysAndStreaks(StudyFigures& out) {
    out.daysStudied = int(out.answersPerDay.size());
    int run = 0;
    qint64 previous = 0;
    for (const auto& [day, count] : out.answersPerDay) {
        run = (run > 0 && day == previous + 1) ? run + 1 : 1;
        previous = day;
        out.longestStreak = qMax(out.longestStreak, run);
    }
    // A streak is alive until today has passed without study.
    qint64 day = out.answersPerDay.count(out.today) ? out.today : out.today - 1;
    while (out.answersPerDay.count(day)) {
        ++out.streak;
        --day;
    }
}

// The most failed questions: by failures, then by the share of them, then in the order of
// the topics and their records.
void mostFailed(const FiguresRequest& request, const Questions& questions, StudyFigures& out) {
    struct Failed {
        FailedQuestion question;
        int topic;
    };
    std::vector<Failed> failed;
    for (auto it = questions.constBegin(); it != questions.constEnd(); ++it) {
        if (it->failed == 0)
            continue;
        const Place p = it->places.front();
        const TopicFile& t = request.topics.at(p.topic);
        failed.push_back(
            {{t.fileName(), p.record, t.texts(p.record - 1)[0], it->failed, it->answers}, p.topic});
    }
    std::sort(failed.begin(), failed.end(), [](const Failed& x, const Failed& y) {
        const FailedQuestion& a = x.question;
        const FailedQuestion& b = y.question;
        if (a.failed != b.failed)
            return a.failed > b.failed;
        if (qint64(a.failed) * b.answered != qint64(b.failed) * a.answered)
            return qint64(a.failed) * b.answered > qint64(b.failed) * a.answered;
        return x.topic != y.topic ? x.topic < y.topic : a.record < b.record;
    });
    for (size_t i = 0; i < failed.size() && i < size_t(MostFailedListed); ++i)
        out.mostFailed.append(failed[i].question);
}

} // namespace

qint64 medianOf(std::vector<qint64>& times) {
    if (times.empty())
        return -1;
    const size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + middle, times.end());
    const qint64 upper = times[middle];
    if (times.size() % 2 == 1)
        return upper;
    const qint64 lower = *std::max_element(times.begin(), times.begin() + middle);
    return (lower + upper) / 2;
}

int studyFigures(JournalReader* journal, const FiguresRequest& request, StudyFigures& out) {
    out = StudyFigures();
    out.today = localDay(request.nowUtcMs, request.nowOffsetMinutes);
    out.sinceDay = request.sinceDay;
    out.firstChartDay = mondayOf(out.today) - 7 * (ChartWeeks - 1);
    out.chartWeeks = ChartWeeks;

    Questions questions;
    std::vector<std::vector<QuestionIdentity>> topicQuestions;
    readTopics(request, questions, topicQuestions, out);
    if (journal) {
        if (const int rc = readJournal(*journal, request, questions, out); rc != SQLITE_DONE)
            return rc;
    }
    lastAnswers(questions, topicQuestions, out);
    daysAndStreaks(out);
    mostFailed(request, questions, out);
    return SQLITE_DONE;
}

} // namespace trasvelo::study
