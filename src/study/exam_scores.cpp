/*
 * Gathers mock exam scores from the journal for two kinds of exam: those written to a topic file
 * and answered in ordinary sessions, and those sat in the study window. For the first, examScores
 * finds the sessions held while the file still contained the exam, matches their answers to its
 * questions and scores each session as an attempt. sittingScores then replays the sittings handed
 * in and sorts the whole list, so it runs last. A reading that does not end in SQLITE_DONE stops
 * the work and its code is returned, with `out` perhaps partly filled.
 */
#include "study/exam_scores.h"

#include "study/calendar.h"
#include "study/exam_sitting.h"
#include "study/sitting_journal.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace trasvelo::study {

Penalty penaltyOf(const WrittenTopic& exam) {
    // A denominator of 0 or less makes no fraction, so the default of 1/2 stands in.
    if (exam.penaltyDenominator <= 0)
        return Penalty();
    return {exam.penaltyNumerator, exam.penaltyDenominator};
}

namespace {

// A clock that stands: a sitting corrected again reads no time.
class StandingClock : public JournalClock {
  public:
    qint64 utcMs() override { return 0; }
    int utcOffsetMinutes(qint64) override { return 0; }
    qint64 steadyMs() override { return 0; }
};

// The sittings of the study window handed in, each corrected again from its events, placed
// among the written exams by the time each began.
int sittingScores(JournalReader& reader, std::optional<qint64> sinceDay,
                  std::vector<ExamScores>& out) {
    std::vector<RecordedSitting> sittings;
    if (const int rc = recordedSittings(reader, sittings); rc != SQLITE_DONE)
        return rc;
    StandingClock clock;
    MemorySittingRecorder nowhere;
    for (const RecordedSitting& s : sittings) {
        // The day is taken in the sitting's own time zone, and a sitting left out is never
        // replayed.
        if (!s.handedIn || (sinceDay && studyDay(s.startedMs, s.utcOffsetMinutes) < *sinceDay))
            continue;
        const auto again = ExamSitting::takenUp(s.paper, s.events, clock, nowhere);
        const ExamCorrection* c = again->correction();
        if (!c)
            continue;
        ExamScores scores;
        scores.sitting = s.id;
        scores.allowedMs = c->allowedMs;
        scores.usedMs = c->usedMs;
        WrittenTopic& exam = scores.exam;
        exam.kind = WrittenTopicKind::MockExam;
        exam.writtenMs = s.startedMs;
        exam.utcOffsetMinutes = s.utcOffsetMinutes;
        exam.seed = qint64(s.paper.seed);
        exam.penaltyNumerator = s.paper.penalty.numerator;
        exam.penaltyDenominator = s.paper.penalty.denominator;
        // Numbers the questions 1, 2, 3… in the paper's order; q.record, by contrast, is the place
        // in the source topic. A topic index out of range gives an empty source name.
        int record = 0;
        for (const ExamQuestion& q : s.paper.questions)
            exam.questions.push_back({++record, q.identity,
                                      q.topic >= 0 && size_t(q.topic) < s.paper.topics.size()
                                          ? s.paper.topics[size_t(q.topic)]
                                          : QString(),
                                      q.record});
        scores.attempts.push_back(
            {s.id, s.startedMs, s.utcOffsetMinutes, c->right, c->wrong, c->blank, c->hundredths});
        out.push_back(std::move(scores));
    }
    // Stable, so that of two exams with the same time the written one, appended earlier, stays
    // first.
    std::stable_sort(out.begin(), out.end(), [](const ExamScores& a, const ExamScores& b) {
        return a.exam.writtenMs < b.exam.writtenMs;
    });
    return SQLITE_DONE;
}

} // namespace

int examScores(JournalReader& reader, std::optional<qint64> sinceDay,
               std::vector<ExamScores>& out) {
    std::vector<WrittenTopic> exams;
    std::vector<WrittenTopic> laterWrites; // every topic the companion wrote, for the windows
    QHash<qint64, QString> topicNames;
    std::vector<JournalSession> sessions;
    std::vector<JournalIdentityChange> changes;
    int rc = reader.writtenTopics(WrittenTopicKind::MockExam, exams);
    // Each reading runs only if the one before it succeeded, so rc keeps the first failure.
    if (rc == SQLITE_DONE)
        rc = reader.writtenTopics(WrittenTopicKind::Review, laterWrites);
    if (rc == SQLITE_DONE)
        rc = reader.topicNames(topicNames);
    if (rc == SQLITE_DONE)
        rc = reader.sessions(sessions);
    if (rc == SQLITE_DONE)
        rc = reader.identityChanges(changes);
    if (rc != SQLITE_DONE)
        return rc;
    // Both kinds are needed, as a review written under the exam's file name replaces the exam too.
    laterWrites.insert(laterWrites.end(), exams.begin(), exams.end());
    const IdentityResolver resolver(changes);

    for (const WrittenTopic& exam : exams) {
        ExamScores scores{exam, {}};
        // The exam holds its file until the companion writes a topic of that name again.
        qint64 until = std::numeric_limits<qint64>::max();
        // Ids decide what came later, so an exam never closes its own window. If exam 5 is written
        // at time 1000 and topic 9 of the same name at 3000, sessions started from 1000 to 2999
        // count.
        for (const WrittenTopic& w : laterWrites)
            if (w.id > exam.id && w.fileName.compare(exam.fileName, Qt::CaseInsensitive) == 0)
                until = std::min(until, w.writtenMs);
        // Each record's question as it is now.
        std::vector<QuestionIdentity> questions(exam.questions.size() + 1, 0);
        // Indexed by record number, with entry 0 unused; a record out of range is passed over.
        for (const WrittenQuestion& q : exam.questions)
            if (q.record >= 1 && size_t(q.record) < questions.size())
                questions[size_t(q.record)] = resolver.current(q.question, exam.writtenMs);
        const int count = int(exam.questions.size());
        for (const JournalSession& s : sessions) {
            // Only the start has to fall inside the window: a session begun before `until` counts
            // with all its answers.
            if (s.kind != StudyKind::Session || s.startedMs < exam.writtenMs ||
                s.startedMs >= until ||
                topicNames.value(s.topic).compare(exam.fileName, Qt::CaseInsensitive) != 0)
                continue;
            if (sinceDay && studyDay(s.startedMs, s.utcOffsetMinutes) < *sinceDay)
                continue;
            std::vector<JournalAnswer> answers;
            if ((rc = reader.answersOfSession(s.id, answers)) != SQLITE_DONE)
                return rc;
            std::vector<bool> answered(questions.size(), false);
            ExamAttempt attempt{s.id, s.startedMs, s.utcOffsetMinutes, 0, 0, 0, 0};
            for (const JournalAnswer& a : answers) {
                // Only the first matching answer to a record counts. Both identities are brought
                // up to date, each from its own moment, before they are compared; an answer to
                // another question is skipped without marking the record, so a later matching one
                // can still count.
                if (a.record < 1 || size_t(a.record) >= questions.size() ||
                    answered[size_t(a.record)] ||
                    resolver.current(a.question, a.timeMs) != questions[size_t(a.record)])
                    continue;
                answered[size_t(a.record)] = true;
                ++(a.right() ? attempt.right : attempt.wrong);
            }
            if (attempt.right + attempt.wrong == 0)
                continue; // nothing of this exam answered: not an attempt at it
            // Records without a counted answer are blank: 3 right and 1 wrong of 10 leave 6, and
            // with a penalty of 1/2 score 250 hundredths.
            attempt.blank = count - attempt.right - attempt.wrong;
            attempt.hundredths =
                examScoreHundredths(attempt.right, attempt.wrong, count, penaltyOf(exam));
            scores.attempts.push_back(attempt);
        }
        // Added even without attempts, so the exam can still be listed.
        out.push_back(scores);
    }
    return sittingScores(reader, sinceDay, out);
}

} // namespace trasvelo::study
