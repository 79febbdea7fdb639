/*
 * Runs the journal's check on a thread begun by the constructor and hands the result over under
 * mutex_. While the check runs, running_ points to its connection, so that the destructor can
 * interrupt it; result() sleeps on done_ until finished_ is set.
 */
#include "journal/journal_check.h"

#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "journal/sqlite_database.h"

#include <sqlite3.h>

namespace trasvelo {

JournalCheck::JournalCheck(const QString& path, int busyTimeoutMs) {
    thread_ = std::thread([this, path, busyTimeoutMs] { run(path, busyTimeoutMs); });
}

JournalCheck::~JournalCheck() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_)
            running_->interrupt();
    }
    // Joined with the mutex released, since run() still needs it to finish.
    thread_.join();
}

const JournalCheck::Result& JournalCheck::result() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    // The reference can be read without the lock: run() writes result_ once, before finished_.
    return result_;
}

void JournalCheck::run(const QString& path, int busyTimeoutMs) {
    Result r;
    SqliteDatabase db;
    const JournalOpening opening = openJournal(db, path, JournalAccess::Read, busyTimeoutMs);
    if (opening.state == JournalOpening::Missing) {
        r.outcome = Outcome::Sound;
    } else if (opening.state == JournalOpening::Damaged) {
        r.outcome = Outcome::Damaged;
        r.damage = opening.detail;
    } else if (opening.state != JournalOpening::Ready) {
        r.reason = journalFailureReason(opening, busyTimeoutMs);
    } else {
        bool stopped = false;
        {
            std::lock_guard lock(mutex_);
            // Read under the lock that publishes the connection, so a stop that came earlier, with
            // nothing to interrupt, still prevents the check.
            stopped = stopping_;
            running_ = &db;
        }
        QString damage;
        const int rc = stopped ? SQLITE_INTERRUPT : quickCheck(db, damage);
        {
            std::lock_guard lock(mutex_);
            // Cleared before the close below, so the destructor cannot interrupt a closed
            // connection.
            running_ = nullptr;
        }
        if (rc != SQLITE_OK) {
            r.reason = journalFailureReason(rc, db.systemError(), db.errorText(), busyTimeoutMs);
        } else {
            r.outcome = damage.isEmpty() ? Outcome::Sound : Outcome::Damaged;
            r.damage = damage;
        }
        // A damaged journal keeps its bytes: no checkpoint of its -wal file at the close.
        if (r.outcome == Outcome::Damaged)
            db.keepOutOfTheFileOnClose();
    }
    db.close();
    {
        std::lock_guard lock(mutex_);
        result_ = r;
        finished_ = true;
    }
    done_.notify_all();
}

} // namespace trasvelo
