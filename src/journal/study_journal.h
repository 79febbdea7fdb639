#pragma once

#include "journal/journal_clock.h"
#include "journal/journal_file.h"
#include "journal/question_identity.h"
#include "journal/sqlite_database.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace trasvelo {

class BackgroundWrite;
class JournalUpkeep;

// The program's side of the study journal (historial.sqlite in the program folder): the
// sessions and repetitions with every answer given in them, and the changes of a question's
// identity that editing makes. Opened on first use, not at start-up.
//
// Each answer is written when it is given, in a transaction of its own: with WAL and
// synchronous=NORMAL that is one append to the -wal file, which a killed program keeps. The
// append runs on a thread of its own (BackgroundWrite) while the sound starts and the
// feedback is built; `settleAnswer`, called before the feedback shows, waits for it, so an
// answer the student has seen taken is in the file. Every other call settles it first too.
// The flush to the disk and the integrity check run on another thread (JournalUpkeep).
//
// Nothing here ever changes a session: a journal that cannot be opened or written is said
// once per session on the standard error, the session's answers from then on are not
// recorded, and the next time the journal can be written it records the gap, from when
// answers may be missing. A damaged journal is set aside (setAsideDamagedJournal) and a new
// one started, with that said once.
class StudyJournal {
  public:
    // The journal of the folder `programFolder` names when it is opened (RutaApp, which
    // start-up sets).
    explicit StudyJournal(const QString& programFolder);
    ~StudyJournal();
    StudyJournal(const StudyJournal&) = delete;
    StudyJournal& operator=(const StudyJournal&) = delete;

    // A session or a repetition of `topic` (a topic file name of the program folder) starts.
    // One still open ends first, as left.
    void beginSession(StudyKind kind, const QString& topic);
    // An answer in the session or repetition: the record answered, its question's identity,
    // the answer chosen, the box it stood in (1 top to 3 bottom) and the time from the
    // question shown to the answer.
    // It is being written when this returns; `settleAnswer` waits for it.
    void recordAnswer(int record, QuestionIdentity question, ChosenAnswer chosen, int position,
                      qint64 answerMs);
    // Waits until the answer recorded last is in the journal, or its failure said.
    void settleAnswer();
    // The session or repetition ends.
    void endSession(SessionEnd end);
    bool sessionOpen() const { return current_.active; }
    // Editing changed the question of record `record` of `topic` from identity `before` to
    // `after`: its history follows it. Nothing is recorded while there is no journal yet.
    void recordIdentityChange(const QString& topic, int record, QuestionIdentity before,
                              QuestionIdentity after);

    JournalClock& clock() { return *clock_; }
    // The clock of a test (nullptr: the system's).
    void setClock(JournalClock* clock);
    // Where the journal's words for the user go; the standard error unless set.
    void setWarningSink(std::function<void(const QString&)> sink);
    // How long a write waits for a journal that another program holds.
    void setBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
    int busyTimeout() const { return busyTimeoutMs_; }
    // Records nothing from now on (a benchmark's run without the journal).
    void disable();
    // The journal's path in the program folder.
    QString path() const;
    // Done with the journal for now (the program ends): the last answer settled, and the
    // connections closed, so that SQLite moves the -wal file into the journal and removes
    // it. A later use opens it again.
    void close();
    // Waits until the check and the flushes asked for so far are done (tests, benchmarks).
    void waitForUpkeep();

  private:
    struct Session {
        bool active = false;
        StudyKind kind = StudyKind::Session;
        QString topic;
        qint64 startedMs = 0;
        int offset = 0;
        qint64 id = 0;       // its row; 0 while it has none
        bool failed = false; // its answers are not being recorded
        bool warned = false;
    };
    struct Gap {
        qint64 fromMs = 0;
        QString reason;
    };
    // An answer's row, kept while it is written should it have to be written again.
    struct AnswerRow {
        qint64 timeMs = 0;
        int offset = 0;
        int record = 0;
        QuestionIdentity question = 0;
        ChosenAnswer chosen = ChosenAnswer::Right;
        int position = 0;
        qint64 answerMs = 0;
    };

    // Opens the journal when it is not open, and sets aside one that the check found
    // damaged. False with `failure_` set when it cannot be written.
    bool ready();
    bool openNow();
    bool prepareStatements();
    void closeConnection(bool damaged);
    // Sets the journal aside as damaged (`why` in SQLite's words) and starts a new one.
    bool setAsideAndRestart(const QString& why);
    // Sets aside the -wal file of another journal found beside it, said once; the name it
    // went under, or "" with `error` set when it could not be renamed.
    QString setAsideForeignWal(QString* error);
    // The row of the session or repetition under way; `retry` once after setting aside a
    // journal that the write found damaged.
    bool writeSessionRow(bool retry = true);
    bool writePendingGap(qint64 nowMs, int offset);
    qint64 topicId(const QString& topic, int* rc);
    // The session's answers are not recorded from `fromMs` on: said once, and remembered
    // as a gap for the next time the journal can be written.
    void failSession(qint64 fromMs, const QString& reason, bool midway);
    void warn(const QString& text);
    void checkpointNow();
    void bindAnswer(const AnswerRow& row);
    void answerWritten();

    const QString& folder_;
    SystemJournalClock systemClock_;
    JournalClock* clock_ = &systemClock_;
    std::function<void(const QString&)> warn_;
    int busyTimeoutMs_ = 1000;
    bool enabled_ = true;

    SqliteDatabase db_;
    bool open_ = false;
    bool newer_ = false;   // the journal is of a later version: nothing is written
    QString failure_;      // why the journal could not be opened, in Spanish
    int failureCode_ = 0;  // and SQLite's code for it
    bool checked_ = false; // the integrity check has been started in this run
    std::unique_ptr<JournalUpkeep> upkeep_;
    std::unique_ptr<BackgroundWrite> writer_; // made with the first connection, kept after
    std::optional<AnswerRow> writing_;        // the answer the writer is appending
    SqliteStatement insertAnswer_;
    SqliteStatement insertSession_;
    SqliteStatement endSession_;
    SqliteStatement insertTopic_;
    SqliteStatement selectTopic_;
    SqliteStatement insertChange_;
    SqliteStatement insertGap_;
    qint64 cachedTopicId_ = 0;
    QString cachedTopic_;
    int writesSinceCheckpoint_ = 0;

    Session current_;
    std::optional<Gap> pending_;
};

} // namespace trasvelo
