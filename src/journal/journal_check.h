#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace trasvelo {

class SqliteDatabase;

// SQLite's quick check of a journal (quickCheck) on a thread of its own, with a connection of
// its own, begun before a command reads the journal and waited for only when the command is
// about to write into it. On a journal of a million answers the check reads 80 MB in about
// 0.4 s, longer than the review takes to read and schedule it; side by side, the two take
// the time of the longer. A write still follows a check that found nothing, as it did when
// the check ran just before it: neither is one transaction with the write.
class JournalCheck {
  public:
    enum class Outcome {
        Sound,   // checked and found whole, or no journal yet (nothing to check)
        Damaged, // `damage` says what is wrong
        NotRun,  // the journal could not be opened or checked: `reason` says why
    };
    struct Result {
        Outcome outcome = Outcome::NotRun;
        QString damage; // in Spanish
        QString reason; // in Spanish (journalFailureReason)
    };

    // Begins checking the journal at `path` (which should already be at this program's
    // version: a check opens it to read, and would migrate it beside another opening).
    JournalCheck(const QString& path, int busyTimeoutMs);
    // Stops a check still running, and waits for its thread.
    ~JournalCheck();
    JournalCheck(const JournalCheck&) = delete;
    JournalCheck& operator=(const JournalCheck&) = delete;

    // Waits for the check and gives what it found.
    const Result& result();

  private:
    void run(const QString& path, int busyTimeoutMs);

    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool stopping_ = false;
    SqliteDatabase* running_ = nullptr; // the connection a stop interrupts
    Result result_;
    std::thread thread_;
};

} // namespace trasvelo
