#include "journal/journal_upkeep.h"

#include "journal/journal_file.h"
#include "journal/sqlite_database.h"

#include <sqlite3.h>

namespace trasvelo {

namespace {

constexpr int UpkeepBusyTimeoutMs = 200;

} // namespace

JournalUpkeep::JournalUpkeep(const QString& path, bool check) {
    if (check)
        check_ = Check::Running;
    thread_ = std::thread([this, path, check] { run(path, check); });
}

JournalUpkeep::~JournalUpkeep() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_)
            running_->interrupt();
    }
    wake_.notify_all();
    thread_.join();
}

JournalUpkeep::Check JournalUpkeep::check() const {
    std::lock_guard lock(mutex_);
    return check_;
}

QString JournalUpkeep::damage() const {
    std::lock_guard lock(mutex_);
    return damage_;
}

void JournalUpkeep::requestCheckpoint() {
    {
        std::lock_guard lock(mutex_);
        checkpointAsked_ = true;
    }
    wake_.notify_all();
}

void JournalUpkeep::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (!busy_ && !checkpointAsked_); });
}

void JournalUpkeep::runCheck(SqliteDatabase& db) {
    // The quick check reads every page of the journal and its structure (not whether each
    // index agrees with its table, which the full check does at several times its cost).
    SqliteStatement s;
    int rc = db.prepare("PRAGMA quick_check(1)", s);
    QString found;
    if (rc == SQLITE_OK) {
        rc = s.step();
        if (rc == SQLITE_ROW)
            found = s.text(0);
    }
    std::lock_guard lock(mutex_);
    if (rc == SQLITE_ROW && found == QLatin1String("ok")) {
        check_ = Check::Sound;
    } else if (rc == SQLITE_ROW || isDamage(rc)) {
        check_ = Check::Damaged;
        damage_ =
            rc == SQLITE_ROW
                ? QStringLiteral("la comprobación de SQLite encuentra: %1").arg(found.simplified())
                : damageDescription(rc, db.errorText());
    } else {
        check_ = Check::NotDone; // stopped, or the journal could not be read just now
    }
}

void JournalUpkeep::checkpoint(SqliteDatabase& db, const QString& path) {
    // Nothing more goes into a journal known damaged, not even its own -wal file's pages.
    if (check() == Check::Damaged)
        return;
    // A connection learns that the journal is in WAL mode, and finds its -wal file, only
    // when it reads the journal: until then its checkpoint does nothing at all. The check
    // reads it, but a journal just made gets no check. Recording which -wal file is the
    // journal's reads it, and goes into the journal with the checkpoint.
    recordWalGeneration(db, path);
    db.checkpointPassive();
}

void JournalUpkeep::run(QString path, bool check) {
    SqliteDatabase db;
    const bool opened = db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) == SQLITE_OK;
    if (opened) {
        // Its one write, the row of recordWalGeneration, waits briefly for an answer being
        // written, and is not flushed by itself (the checkpoint after it flushes).
        db.setBusyTimeout(UpkeepBusyTimeoutMs);
        db.exec("PRAGMA synchronous = NORMAL");
    }
    bool stopped = false;
    {
        std::lock_guard lock(mutex_);
        if (opened)
            running_ = &db;
        stopped = stopping_;
        if (check && (!opened || stopped))
            check_ = Check::NotDone;
    }
    if (opened && check && !stopped)
        runCheck(db);
    std::unique_lock lock(mutex_);
    busy_ = false;
    idle_.notify_all();
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || checkpointAsked_; });
        if (stopping_)
            break;
        checkpointAsked_ = false;
        busy_ = true;
        lock.unlock();
        // Passive: it never waits for the program's writes, and leaves for later what a
        // reader still needs.
        if (opened)
            checkpoint(db, path);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    running_ = nullptr;
    lock.unlock();
    idle_.notify_all();
}

} // namespace trasvelo
