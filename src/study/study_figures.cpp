#include "study/study_figures.h"

#include "study/calendar.h"
#include "study/review_schedule.h"
#include "study/score_forecast.h"
#include "study/study_answers.h"

#include <QHash>
#include <QSet>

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
    QuestionHistory history; // every answer, for the scheduler's figures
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

// The scheduler's figures, followed through the answers in their order: true retention by
// week, and the expected score at the end of each week of the exam asked for.
class ScheduleFollower {
  public:
    ScheduleFollower(const FiguresRequest& request, StudyFigures& out, const Fsrs& fsrs)
        : request_(request), out_(out), fsrs_(fsrs) {
        out_.trueRetention.resize(size_t(ChartWeeks));
        if (request_.forecast)
            for (const auto& topic : request_.forecast->syllabus)
                for (const QuestionIdentity q : topic)
                    syllabus_.insert(q, QuestionHistory());
    }

    // An answer to `id` on `day`; `question` is the report's, or nullptr.
    void answer(QuestionIdentity id, qint64 day, bool right, Question* question, bool repetition) {
        forecastUpTo(day - 1);
        if (!seen_.contains(id)) {
            seen_.insert(id);
            ++firstAnswers_;
            firstRight_ += right ? 1 : 0;
        }
        if (question) {
            QuestionHistory& h = question->history;
            // True retention: an answer to a question due that day, which is the day's first
            // to it (any answer puts the due day after its own).
            if (!repetition && !h.empty() && h.schedule(fsrs_).dueDay <= day &&
                (!request_.sinceDay || day >= *request_.sinceDay)) {
                const qint64 week = floorDiv(day - out_.firstChartDay, 7);
                if (week >= 0 && week < ChartWeeks)
                    out_.trueRetention[size_t(week)].add(right);
            }
            h.add(fsrs_, {day, right});
        }
        if (const auto it = syllabus_.find(id); it != syllabus_.end())
            it->add(fsrs_, {day, right});
        if (firstDay_ > day)
            firstDay_ = day;
    }

    // The figures of today, from every question's schedule.
    void finish(const Questions& questions) {
        forecastUpTo(out_.today);
        out_.duePerDay.assign(size_t(DueDays), 0);
        out_.stabilityClasses.assign(size_t(StabilityClasses), 0);
        out_.recallTenths.assign(10, 0);
        for (const Question& q : questions) {
            if (q.history.empty())
                continue;
            const QuestionSchedule s = q.history.schedule(fsrs_);
            ++out_.scheduled;
            const qint64 in = std::max<qint64>(s.dueDay - out_.today, 0);
            if (in < DueDays)
                ++out_.duePerDay[size_t(in)];
            int c = 0;
            while (c < StabilityClasses - 1 && s.memory.stability >= StabilityEdges[c])
                ++c;
            ++out_.stabilityClasses[size_t(c)];
            const double recall = fsrs_.retrievability(
                double(std::max<qint64>(out_.today - s.lastDay, 0)), s.memory.stability);
            out_.knowledge += recall;
            ++out_.recallTenths[size_t(std::clamp(int(recall * 10), 0, 9))];
        }
    }

  private:
    // The expected score at the end of every chart week ending before or on `day` not yet
    // worked out, from the first answer's week on.
    void forecastUpTo(qint64 day) {
        if (!request_.forecast || firstDay_ == LLONG_MAX)
            return;
        for (;;) {
            const qint64 weekEnd = std::min(out_.firstChartDay + 7 * nextWeek_ + 6, out_.today);
            if (nextWeek_ >= ChartWeeks || weekEnd > day)
                return;
            if (weekEnd >= firstDay_)
                out_.forecast.push_back(forecastOn(weekEnd));
            ++nextWeek_;
        }
    }

    ForecastPoint forecastOn(qint64 day) {
        const ForecastRequest& f = *request_.forecast;
        const double firstRate =
            firstAnswers_ ? double(firstRight_) / double(firstAnswers_) : ThreeAnswerGuess;
        std::vector<std::vector<double>> chances;
        QSet<QuestionIdentity> counted;
        for (const auto& topic : f.syllabus) {
            std::vector<double> c;
            for (const QuestionIdentity q : topic) {
                if (counted.contains(q))
                    continue;
                counted.insert(q);
                const QuestionHistory& h = *syllabus_.constFind(q);
                c.push_back(h.empty() ? firstRate : chanceOnDay(fsrs_, h.schedule(fsrs_), day));
            }
            chances.push_back(std::move(c));
        }
        const ScoreForecast s = forecastScore(chances, f.questions, f.penalty);
        out_.forecastQuestions = s.questions; // the whole syllabus when it has fewer
        return {day, s.expected, s.lowHundredths, s.highHundredths};
    }

    const FiguresRequest& request_;
    StudyFigures& out_;
    const Fsrs& fsrs_;
    QHash<QuestionIdentity, QuestionHistory> syllabus_;
    QSet<QuestionIdentity> seen_;
    int firstAnswers_ = 0;
    int firstRight_ = 0;
    qint64 firstDay_ = LLONG_MAX;
    int nextWeek_ = 0;
};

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
    // Every answer is read, for the scheduler; --desde keeps the others' from its day on (the
    // answer's own day decides).
    std::vector<std::vector<qint64>> times(size_t(out.topics.size()));
    QHash<qint64, int> perDay;
    const Fsrs fsrs(out.parameters.parameters);
    ScheduleFollower follower(request, out, fsrs);
    const auto count = [&](const JournalAnswer& a) {
        const qint64 day = studyDay(a.timeMs, a.utcOffsetMinutes);
        const bool right = a.right();
        const QuestionIdentity id = resolver.current(a.question, a.timeMs);
        const auto found = questions.find(id);
        follower.answer(id, day, right, found == questions.end() ? nullptr : &*found,
                        a.kind == StudyKind::Repetition);
        if (request.sinceDay && day < *request.sinceDay)
            return;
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
    // The answers of the mock exams sat in the study window count too, a blank as not right,
    // each among the sessions' answers in the order of time (the schedule follows each
    // question's answers in their order).
    std::vector<JournalAnswer> sat;
    rc = journal.sittingAnswers(sat);
    size_t next = 0;
    if (rc == SQLITE_DONE)
        rc = journal.forEachAnswer(
            LLONG_MIN,
            [&](const JournalAnswer& a) {
                while (next < sat.size() && sat[next].timeMs < a.timeMs)
                    count(sat[next++]);
                count(a);
            },
            JournalReader::Columns::Brief);
    if (rc == SQLITE_DONE)
        while (next < sat.size())
            count(sat[next++]);
    follower.finish(questions);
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
        const QString explanation =
            request.explanations ? request.explanations->of(it.key()) : QString();
        failed.push_back({{t.fileName(), p.record, t.texts(p.record - 1)[0], it->failed,
                           it->answers, explanation},
                          p.topic});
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
    out.today = studyDay(request.nowUtcMs, request.nowOffsetMinutes);
    out.sinceDay = request.sinceDay;
    out.firstChartDay = mondayOf(out.today) - 7 * (ChartWeeks - 1);
    out.chartWeeks = ChartWeeks;

    Questions questions;
    std::vector<std::vector<QuestionIdentity>> topicQuestions;
    readTopics(request, questions, topicQuestions, out);
    if (request.forecast) {
        out.forecastExam = request.forecast->title;
        out.forecastQuestions = request.forecast->questions;
        out.passHundredths = request.forecast->passHundredths;
    }
    if (const int rc = studentParameters(journal, out.parameters); rc != SQLITE_DONE)
        return rc;
    if (journal) {
        if (const int rc = readJournal(*journal, request, questions, out); rc != SQLITE_DONE)
            return rc;
    } else {
        ScheduleFollower(request, out, Fsrs(out.parameters.parameters)).finish(questions);
    }
    lastAnswers(questions, topicQuestions, out);
    daysAndStreaks(out);
    mostFailed(request, questions, out);
    return SQLITE_DONE;
}

} // namespace trasvelo::study
