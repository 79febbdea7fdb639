#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace trasvelo {

class SqliteDatabase;

// The work on a journal that an answer never waits for, on a thread of its own with a
// connection of its own: SQLite's quick integrity check, once, and the checkpoints that
// move the pages of the -wal file into the journal (each with its flush to the disk, which
// synchronous=NORMAL keeps out of the writes of the answers), each after recording which -wal
// file is the journal's (recordWalGeneration). No checkpoint goes into a journal that the
// check found damaged.
class JournalUpkeep {
  public:
    enum class Check { Running, Sound, Damaged, NotDone };

    // Starts the thread on the journal at `path`; with `check`, it checks the journal first.
    JournalUpkeep(const QString& path, bool check);
    // Stops a check or a checkpoint that is running, and waits for the thread.
    ~JournalUpkeep();
    JournalUpkeep(const JournalUpkeep&) = delete;
    JournalUpkeep& operator=(const JournalUpkeep&) = delete;

    Check check() const;
    // What the check found wrong first, in SQLite's words.
    QString damage() const;
    // Asks for a checkpoint; the thread runs it when it is free.
    void requestCheckpoint();
    // Waits until the check and the checkpoints asked for so far are done.
    void waitUntilIdle();

  private:
    void run(QString path, bool check);
    void runCheck(SqliteDatabase& db);
    void checkpoint(SqliteDatabase& db, const QString& path);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    Check check_ = Check::NotDone;
    QString damage_;
    bool checkpointAsked_ = false;
    bool busy_ = true; // until the thread has started and checked
    bool stopping_ = false;
    SqliteDatabase* running_ = nullptr; // the connection a stop interrupts
    std::thread thread_;
};

} // namespace trasvelo
