#pragma once

#include "journal/exam_dates.h"
#include "journal/exam_sittings.h"
#include "journal/fsrs_fits.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"
#include "journal/written_topics.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace trasvelo {

// One answer of the journal.
struct JournalAnswer {
    qint64 timeMs = 0; // UTC
    int utcOffsetMinutes = 0;
    qint64 session = 0;
    StudyKind kind = StudyKind::Session;
    qint64 topic = 0; // its id in topicNames()
    int record = 0;
    QuestionIdentity question = 0;
    ChosenAnswer chosen = ChosenAnswer::Right;
    int position = 1;
    qint64 answerMs = 0;
    // A question of a mock exam left blank (kind Exam): no answer was chosen. It is not right.
    bool blank = false;
    bool right() const { return !blank && chosen == ChosenAnswer::Right; }
};

struct JournalSession {
    qint64 id = 0;
    StudyKind kind = StudyKind::Session;
    qint64 topic = 0;
    qint64 startedMs = 0;
    int utcOffsetMinutes = 0;
    qint64 endedMs = 0; // 0 while it has no end (still open, or the program ended in it)
    int endReason = 0;  // SessionEnd, 0 for none
};

struct JournalIdentityChange {
    qint64 timeMs = 0;
    int utcOffsetMinutes = 0;
    qint64 topic = 0;
    int record = 0;
    QuestionIdentity before = 0;
    QuestionIdentity after = 0;
};

// A time in which answers may be missing from the journal.
struct JournalGap {
    qint64 fromMs = 0; // 0: from the start (the journal before was set aside)
    qint64 toMs = 0;   // when the journal could be written again
    int utcOffsetMinutes = 0;
    QString reason;
};

// Reads a journal: the report's and the scheduler's way in. Every list comes in the order
// it was recorded, which is the order of time. Read between beginRead() and endRead(), the
// lists are of one moment of the journal, whatever the program writes meanwhile.
class JournalReader {
  public:
    // Opens the journal at `path` for reading: never made; an older one is migrated (in
    // one transaction) when it can be written. Ready when it can be read.
    JournalOpening open(const QString& path, int busyTimeoutMs = 5000);
    int busyTimeout() const { return busyTimeoutMs_; }

    int beginRead();
    void endRead();

    // The topics' file names by their id.
    int topicNames(QHash<qint64, QString>& out);
    // What of each answer forEachAnswer reads.
    enum class Columns {
        All,
        // The time with its offset, the question, the answer chosen, its time and the kind
        // only: what a report of a large journal needs, read at about half the cost.
        Brief,
    };
    // Every answer given at or after `sinceMs` (UTC), in the order recorded. Returns
    // SQLITE_DONE, or SQLite's code of a failure.
    int forEachAnswer(qint64 sinceMs, const std::function<void(const JournalAnswer&)>& visit,
                      Columns columns = Columns::All);
    // The id of the last answer recorded (answers are numbered in the order recorded, from
    // 1); 0 for none. SQLITE_OK or a failure's code.
    int lastAnswerId(qint64& id);
    // The time of the first answer recorded after id `afterId`. SQLITE_OK or a failure's code
    // (SQLITE_DONE when there is none).
    int firstAnswerTimeAfter(qint64 afterId, qint64& timeMs);
    // The answers after id `afterId` up to `upToId`, in the order recorded, with only the
    // time and its offset, the question and the answer chosen filled in: what a schedule
    // reads, in as few columns as it can. Two readers may share a journal of a million
    // answers between them, each its range of ids.
    int forEachAnswerBrief(qint64 afterId, qint64 upToId,
                           const std::function<void(const JournalAnswer&)>& visit);
    // The answers to one question identity, in the order of time (by its index).
    int answersTo(QuestionIdentity question, std::vector<JournalAnswer>& out);
    // The answers of one session or repetition, in order.
    int answersOfSession(qint64 session, std::vector<JournalAnswer>& out);
    int sessions(std::vector<JournalSession>& out);
    int identityChanges(std::vector<JournalIdentityChange>& out);
    int gaps(std::vector<JournalGap>& out);
    // The topics trasvelo-temario wrote, of one kind, with their questions
    // (journal/written_topics.h).
    int writtenTopics(WrittenTopicKind kind, std::vector<WrittenTopic>& out);
    // The mock exams sat in the study window, with their papers and events
    // (journal/exam_sittings.h); with `unfinishedOnly`, those not handed in.
    int sittings(std::vector<SittingRecord>& out, bool unfinishedOnly = false);
    // The answers of the mock exams sat in the study window and handed in, as the scheduler
    // and the report take them: of each question of a sitting its last answer only (a change
    // keeps the last), kind Exam, at the time it was given, its time on screen as answerMs,
    // and `blank` when it was left blank; `session` is the sitting, `record` the question's
    // record in its topic. In the order of time.
    int sittingAnswers(std::vector<JournalAnswer>& out);
    // The exams the student prepares (journal/exam_dates.h).
    int examDates(std::vector<ExamDate>& out);
    // The latest fit of FSRS to the student (journal/fsrs_fits.h).
    int latestFsrsFit(std::optional<FsrsFitRecord>& out);

    QString errorText() const { return db_.errorText(); }
    int systemError() const { return db_.systemError(); }

  private:
    int answers(SqliteStatement& s, const std::function<void(const JournalAnswer&)>& visit);
    SqliteDatabase db_;
    int busyTimeoutMs_ = 5000;
};

// What a writer of the journal that is not the program (trasvelo-temario) asks first.

// SQLite's quick check of the journal open on `db`, which reads every page and its
// structure. SQLITE_OK with `damage` empty when it finds nothing, or with `damage` saying in
// Spanish what is wrong; another code when the check could not run (the journal locked).
int quickCheck(SqliteDatabase& db, QString& damage);

// Whether a session or repetition on the topic `fileName` (letter case ignored) that began
// at or after `sinceMs` (UTC) has no end recorded: `open` gets the answer. SQLITE_DONE or a
// failure's code.
int unendedSessionOn(SqliteDatabase& db, const QString& fileName, qint64 sinceMs, bool& open);
// The same for a session or repetition on any topic.
int unendedSession(SqliteDatabase& db, qint64 sinceMs, bool& open);

// Follows a question through the changes of identity that editing recorded: the identity it
// has now, from the identity an answer at a given time recorded. A change counts for the
// answers given before it only, so an old text that another question takes later is not
// mixed up with it.
class IdentityResolver {
  public:
    explicit IdentityResolver(const std::vector<JournalIdentityChange>& changes);
    QuestionIdentity current(QuestionIdentity question, qint64 atMs) const;
    bool empty() const { return changes_.isEmpty(); }

  private:
    struct Step {
        qint64 timeMs;
        int order;
        QuestionIdentity after;
    };
    QHash<QuestionIdentity, std::vector<Step>> changes_;
};

} // namespace trasvelo
