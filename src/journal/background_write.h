#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace trasvelo {

class SqliteStatement;

// Runs one prepared statement at a time on a thread of its own, so that the program goes on
// (the sound starting, the feedback being built) while SQLite appends an answer to the
// -wal file. Between `start` and `wait` the statement and its connection belong to that
// thread: the caller touches neither until `wait` has returned.
class BackgroundWrite {
  public:
    BackgroundWrite();
    // Waits for a statement under way, then for the thread.
    ~BackgroundWrite();
    BackgroundWrite(const BackgroundWrite&) = delete;
    BackgroundWrite& operator=(const BackgroundWrite&) = delete;

    // Runs `statement` (bound already) to its end on the thread. One at a time: a statement
    // still under way is waited for first.
    void start(SqliteStatement& statement);
    // Whether a statement was started and not yet waited for.
    bool pending() const { return pending_; }
    // Waits for the statement started last; its result, as SqliteStatement::run gives it
    // (SQLITE_DONE or an error code). SQLITE_DONE when none is pending.
    int wait();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    SqliteStatement* job_ = nullptr; // the statement to run, until the thread takes it
    bool finished_ = false;          // the statement taken last has run
    int result_ = 0;
    bool stopping_ = false;
    bool pending_ = false; // the caller's side only
    std::thread thread_;
};

} // namespace trasvelo
