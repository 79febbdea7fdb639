/*
 * Hands one statement at a time to a worker thread and collects its result. The mutex guards what
 * both sides share; pending_ has no lock, so start, wait and pending belong to one calling thread.
 */
#include "journal/background_write.h"

#include "journal/sqlite_database.h"

#include <sqlite3.h>

namespace trasvelo {

// thread_ is declared last, so the mutex and flags exist before run() uses them.
BackgroundWrite::BackgroundWrite() : thread_([this] { run(); }) {}

BackgroundWrite::~BackgroundWrite() {
    wait();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundWrite::start(SqliteStatement& statement) {
    wait();
    {
        std::lock_guard lock(mutex_);
        job_ = &statement;
        finished_ = false;
    }
    pending_ = true;
    wake_.notify_one();
}

int BackgroundWrite::wait() {
    if (!pending_)
        return SQLITE_DONE;
    pending_ = false;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    return result_;
}

void BackgroundWrite::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
        if (stopping_)
            return;
        SqliteStatement* statement = job_;
        job_ = nullptr;
        // Unlocked while SQLite works, so the caller's start is not held up.
        lock.unlock();
        const int rc = statement->run();
        lock.lock();
        result_ = rc;
        finished_ = true;
        done_.notify_all();
    }
}

} // namespace trasvelo
