/*
 * Computes the study report from the bytes of the topics and the answers of the journal.
 * studyFigures gives each question an identity and notes where it stands; readJournal then adds
 * the answers to the totals, the topics and the questions' stats, and finish derives the streaks
 * and the most failed questions from them. The identity links an answer to its places, so one
 * answer counts in every report topic that holds the question. Without a journal, the figures are
 * those of no answers. A database failure returns its SQLite code before finish runs, leaving
 * `out` incomplete.
 */
#include "companion/study_figures.h"

#include "companion/review_schedule.h"
#include "topics/modarch.h"
#include "topics/regpre.h"

#include <QHash>

#include <algorithm>
#include <climits>

#include <sqlite3.h>

namespace trasvelo::temario {

namespace {

// What the journal says of one question of the report's topics.
struct QuestionStats {
    int answers = 0;
    int failed = 0;
    qint64 lastTimeMs = 0;
    bool lastRight = false;
};

// Where a question stands in the report's topics.
struct Place {
    // `topic` is an index valid for both request.topics and out.topics, which keep the same order;
    // `record` counts from 1.
    int topic;
    int record;
};

// Division rounding down, for a positive `b`: floorDiv(-1, 7) is -1, so the day before the chart
// falls in week -1 and not in week 0.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The answers of the journal, into the figures and the questions' stats.
int readJournal(JournalReader& journal, const FiguresRequest& request,
                const QHash<QuestionIdentity, std::vector<Place>>& places,
                QHash<QuestionIdentity, QuestionStats>& stats, StudyFigures& out);
// What follows from them: the questions of each topic by their last answer, the days, the
// streaks and the most failed.
void finish(const FiguresRequest& request,
            const QHash<QuestionIdentity, std::vector<Place>>& places,
            const QHash<QuestionIdentity, QuestionStats>& stats,
            const std::vector<std::vector<QuestionIdentity>>& topicQuestions, StudyFigures& out);

} // namespace

// The second modulo keeps the remainder from 0 to 6 for days before 1970 too: day 0 gives -3, and
// day -4 gives -10, both Mondays.
qint64 mondayOf(qint64 day) {
    // 1970-01-01 was a Thursday: Monday is 3 days before it.
    return day - (((day + 3) % 7) + 7) % 7;
}

// Gives -1 for no times, and reorders the caller's vector, since a partial sort is enough to find
// the middle.
qint64 medianOf(std::vector<qint64>& times) {
    if (times.empty())
        return -1;
    const size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + middle, times.end());
    const qint64 upper = times[middle];
    if (times.size() % 2 == 1)
        return upper;
    // nth_element leaves nothing greater than `upper` before the middle, so the largest there is
    // the lower middle value: 4, 1, 9, 6 gives 6 and 4, hence 5.
    const qint64 lower = *std::max_element(times.begin(), times.begin() + middle);
    return (lower + upper) / 2;
}

int studyFigures(JournalReader* journal, const FiguresRequest& request, StudyFigures& out) {
    out = StudyFigures();
    out.today = localDay(request.nowUtcMs, request.nowOffsetMinutes);
    out.sinceDay = request.sinceDay;
    // The chart ends with the current week, so it begins ChartWeeks - 1 Mondays before this one.
    out.firstChartDay = mondayOf(out.today) - 7 * (ChartWeeks - 1);
    out.chartWeeks = ChartWeeks;

    // The questions of the topics as they are now.
    QHash<QuestionIdentity, std::vector<Place>> places;
    QHash<QuestionIdentity, QuestionStats> stats;
    std::vector<std::vector<QuestionIdentity>> topicQuestions;
    for (const ReportTopic& t : request.topics) {
        TopicFigures f;
        f.name = t.name;
        f.questions = int(qMin<qint64>(t.bytes.size() / RegPre::RecordLength, ModArch::MaxRecords));
        f.weeks.resize(size_t(ChartWeeks));
        std::vector<QuestionIdentity> ids;
        for (int r = 0; r < f.questions; ++r) {
            const QuestionIdentity id = questionIdentity(
                t.bytes.mid(qsizetype(r) * RegPre::RecordLength, 2 * RegPre::FieldLength));
            // Repeated questions stay in this list, so the new and the answered questions of a
            // topic add up to its `questions`.
            ids.push_back(id);
            // Topics are read one after another, so looking at the last place is enough to notice
            // a repeat within this one.
            std::vector<Place>& p = places[id];
            // A question twice in one topic counts once for it.
            if (p.empty() || p.back().topic != int(out.topics.size()))
                p.push_back({int(out.topics.size()), r + 1});
            // Each question gets an entry even if it has no answers. Inserting it again for a
            // repeat loses nothing, as the journal has not been read yet.
            stats.insert(id, QuestionStats());
        }
        topicQuestions.push_back(std::move(ids));
        out.topics.append(f);
    }

    if (journal) {
        if (const int rc = readJournal(*journal, request, places, stats, out); rc != SQLITE_DONE)
            return rc;
    }
    finish(request, places, stats, topicQuestions, out);
    return SQLITE_DONE;
}

namespace {

int readJournal(JournalReader& journal, const FiguresRequest& request,
                const QHash<QuestionIdentity, std::vector<Place>>& places,
                QHash<QuestionIdentity, QuestionStats>& stats, StudyFigures& out) {
    if (const int rc = journal.beginRead(); rc != SQLITE_OK)
        return rc;
    std::vector<JournalIdentityChange> changes;
    int rc = journal.identityChanges(changes);
    if (rc == SQLITE_DONE)
        rc = journal.gaps(out.gaps);
    // Once beginRead has succeeded, each way out must pass through endRead.
    if (rc != SQLITE_DONE) {
        journal.endRead();
        return rc;
    }
    const IdentityResolver resolver(changes);

    // Local time runs up to 14 hours ahead of UTC, so the student's day can begin that much before
    // the UTC one: day 100 starts at 8640000000 ms, and the query at 8589600000. Without a first
    // day there is no lower bound.
    const qint64 sinceMs =
        request.sinceDay ? (*request.sinceDay) * 86400000 - 14 * 3600000 : LLONG_MIN;
    // The median needs each time of a topic, so they are gathered here, one list per topic in the
    // order of out.topics.
    std::vector<std::vector<qint64>> times(size_t(out.topics.size()));
    rc = journal.forEachAnswer(sinceMs, [&](const JournalAnswer& a) {
        const qint64 day = localDay(a.timeMs, a.utcOffsetMinutes);
        // The bound of the query is a day wide; the student's own day decides.
        if (request.sinceDay && day < *request.sinceDay)
            return;
        const QuestionIdentity id = resolver.current(a.question, a.timeMs);
        const auto found = places.constFind(id);
        if (found == places.constEnd()) {
            // When the student named topics, answers to other questions are left out of
            // everything, including the days studied; otherwise they count in the totals and are
            // noted as given elsewhere.
            if (request.topicsNamed)
                return;
            ++out.answersElsewhere;
        } else {
            QuestionStats& s = stats[id];
            ++s.answers;
            s.failed += a.right() ? 0 : 1;
            // Compares times instead of trusting the order of delivery; of two answers with equal
            // times, the later delivered one stands.
            if (a.timeMs >= s.lastTimeMs) {
                s.lastTimeMs = a.timeMs;
                s.lastRight = a.right();
            }
            const qint64 week = floorDiv(day - out.firstChartDay, 7);
            for (const Place& p : *found) {
                TopicFigures& f = out.topics[p.topic];
                f.overall.add(a.right());
                // The span includes today: with today as day 100, it begins on day 94.
                if (day > out.today - 7)
                    f.last7Days.add(a.right());
                if (day > out.today - 30)
                    f.last30Days.add(a.right());
                if (!f.lastDay || day > *f.lastDay)
                    f.lastDay = day;
                // Answers outside the chart are missing from the weeks alone; the other figures of
                // the topic have them.
                if (week >= 0 && week < ChartWeeks)
                    f.weeks[size_t(week)].add(a.right());
                times[size_t(p.topic)].push_back(a.answerMs);
            }
        }
        // Counted once per answer, outside the loop over places, so the sum over the topics can be
        // greater than this total.
        ++out.answers;
        out.right += a.right() ? 1 : 0;
        ++out.answersPerDay[day];
    });
    journal.endRead();
    if (rc != SQLITE_DONE)
        return rc;
    for (qsizetype t = 0; t < out.topics.size(); ++t)
        out.topics[t].medianAnswerMs = medianOf(times[size_t(t)]);
    return SQLITE_DONE;
}

void finish(const FiguresRequest& request,
            const QHash<QuestionIdentity, std::vector<Place>>& places,
            const QHash<QuestionIdentity, QuestionStats>& stats,
            const std::vector<std::vector<QuestionIdentity>>& topicQuestions, StudyFigures& out) {
    for (qsizetype t = 0; t < out.topics.size(); ++t) {
        TopicFigures& f = out.topics[t];
        for (const QuestionIdentity id : topicQuestions[size_t(t)]) {
            const QuestionStats s = stats.value(id);
            if (s.answers == 0) {
                ++f.newQuestions;
            } else {
                ++f.answeredEver;
                ++(s.lastRight ? f.rightLastTime : f.wrongLastTime);
            }
        }
    }

    // Days studied and the streaks.
    out.daysStudied = int(out.answersPerDay.size());
    int run = 0;
    qint64 previous = 0;
    // Needs the days in ascending order: 10, 11 and 13 give runs of 1, 2 and 1, so the longest is
    // 2.
    for (const auto& [day, count] : out.answersPerDay) {
        run = (run > 0 && day == previous + 1) ? run + 1 : 1;
        previous = day;
        out.longestStreak = qMax(out.longestStreak, run);
    }
    // A day without answers yet does not break the streak: it is then counted back from yesterday.
    qint64 day = out.answersPerDay.count(out.today) ? out.today : out.today - 1;
    while (out.answersPerDay.count(day)) {
        ++out.streak;
        --day;
    }

    // The most failed questions: by failures, then by the share of them, then in the order
    // of the topics and their records.
    struct Failed {
        FailedQuestion question;
        int topic;
    };
    std::vector<Failed> failed;
    for (auto it = stats.constBegin(); it != stats.constEnd(); ++it) {
        if (it->failed == 0)
            continue;
        // There is at least one place, because `stats` holds only questions found in the topics.
        // The first is in the earliest topic of the report.
        const Place p = places.constFind(it.key())->front();
        const ReportTopic& t = request.topics.at(p.topic);
        const QByteArray text =
            t.bytes.mid(qsizetype(p.record - 1) * RegPre::RecordLength, RegPre::FieldLength);
        failed.push_back(
            {{t.name, p.record, RegPre::fromBytes(text).TexPre, it->failed, it->answers}, p.topic});
    }
    std::sort(failed.begin(), failed.end(), [](const Failed& x, const Failed& y) {
        const FailedQuestion& a = x.question;
        const FailedQuestion& b = y.question;
        if (a.failed != b.failed)
            return a.failed > b.failed;
        // Compares the shares by cross multiplication, without rounding: for 3 failed of 4 against
        // 3 of 5, 15 > 12 puts the first ahead. The 64 bits keep the products from overflowing.
        if (qint64(a.failed) * b.answered != qint64(b.failed) * a.answered)
            return qint64(a.failed) * b.answered > qint64(b.failed) * a.answered;
        // Two questions never share a first place, so this settles every tie and the list does not
        // depend on the order of the hash.
        return x.topic != y.topic ? x.topic < y.topic : a.record < b.record;
    });
    for (size_t i = 0; i < failed.size() && i < size_t(MostFailedListed); ++i)
        out.mostFailed.append(failed[i].question);
}

} // namespace

} // namespace trasvelo::temario
