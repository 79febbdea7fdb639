#include "study/exam_scores.h"

#include "study/calendar.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace trasvelo::study {

Penalty penaltyOf(const WrittenTopic& exam) {
    if (exam.penaltyDenominator <= 0)
        return Penalty();
    return {exam.penaltyNumerator, exam.penaltyDenominator};
}

int examScores(JournalReader& reader, std::optional<qint64> sinceDay,
               std::vector<ExamScores>& out) {
    std::vector<WrittenTopic> exams;
    std::vector<WrittenTopic> laterWrites; // every topic the companion wrote, for the windows
    QHash<qint64, QString> topicNames;
    std::vector<JournalSession> sessions;
    std::vector<JournalIdentityChange> changes;
    int rc = reader.writtenTopics(WrittenTopicKind::MockExam, exams);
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
    laterWrites.insert(laterWrites.end(), exams.begin(), exams.end());
    const IdentityResolver resolver(changes);

    for (const WrittenTopic& exam : exams) {
        ExamScores scores{exam, {}};
        // The exam holds its file until the companion writes a topic of that name again.
        qint64 until = std::numeric_limits<qint64>::max();
        for (const WrittenTopic& w : laterWrites)
            if (w.id > exam.id && w.fileName.compare(exam.fileName, Qt::CaseInsensitive) == 0)
                until = std::min(until, w.writtenMs);
        // Each record's question as it is now.
        std::vector<QuestionIdentity> questions(exam.questions.size() + 1, 0);
        for (const WrittenQuestion& q : exam.questions)
            if (q.record >= 1 && size_t(q.record) < questions.size())
                questions[size_t(q.record)] = resolver.current(q.question, exam.writtenMs);
        const int count = int(exam.questions.size());
        for (const JournalSession& s : sessions) {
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
                if (a.record < 1 || size_t(a.record) >= questions.size() ||
                    answered[size_t(a.record)] ||
                    resolver.current(a.question, a.timeMs) != questions[size_t(a.record)])
                    continue;
                answered[size_t(a.record)] = true;
                ++(a.right() ? attempt.right : attempt.wrong);
            }
            if (attempt.right + attempt.wrong == 0)
                continue; // nothing of this exam answered: not an attempt at it
            attempt.blank = count - attempt.right - attempt.wrong;
            attempt.hundredths =
                examScoreHundredths(attempt.right, attempt.wrong, count, penaltyOf(exam));
            scores.attempts.push_back(attempt);
        }
        out.push_back(scores);
    }
    return SQLITE_DONE;
}

} // namespace trasvelo::study
