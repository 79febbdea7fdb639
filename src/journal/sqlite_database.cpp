/*
 * Puts a connection, its prepared statements and an immediate transaction into owning objects,
 * with the calls into SQLite going through the function table that sqliteLibrary gives.
 * SqliteDatabase::open comes first: it is where a missing library is noticed, and most other
 * methods use the table and the handle without checking them. prepare hands a compiled statement
 * to a SqliteStatement, which finalizes it when it is destroyed or assigned over. Failures come
 * back as SQLite codes rather than exceptions, and the handle keeps the message and errno that
 * errorText and systemError read.
 */
#include "journal/sqlite_database.h"

#include "journal/sqlite_library.h"

#include <QFile>

#include <utility>

namespace trasvelo {

namespace {

// Every call below is made only once a connection is open, which needs the library.
const SqliteLibrary& lib() {
    return *sqliteLibrary();
}

} // namespace

// The source is left null, so its destructor finalizes nothing and the statement has one owner.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // What this object held is finalized before it takes the other, so assigning an empty
        // SqliteStatement is a way to free one early.
        if (stmt_)
            lib().finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (stmt_)
        lib().finalize(stmt_);
}

void SqliteStatement::bind(int parameter, qint64 value) {
    lib().bind_int64(stmt_, parameter, value);
}

void SqliteStatement::bindNull(int parameter) {
    lib().bind_null(stmt_, parameter);
}

void SqliteStatement::bind(int parameter, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because utf8
    // dies when this method returns. The length is in bytes of UTF-8, not in characters.
    lib().bind_text(stmt_, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindReal(int parameter, double value) {
    lib().bind_double(stmt_, parameter, value);
}

int SqliteStatement::step() {
    return lib().step(stmt_);
}

void SqliteStatement::reset() {
    lib().reset(stmt_);
}

qint64 SqliteStatement::int64(int column) const {
    return lib().column_int64(stmt_, column);
}

double SqliteStatement::real(int column) const {
    return lib().column_double(stmt_, column);
}

bool SqliteStatement::isNull(int column) const {
    return lib().column_type(stmt_, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const {
    // The text is asked for before its byte count, so the count is that of the UTF-8 form. A NULL
    // column gives a null pointer and ends up as a null QString.
    const auto* data = reinterpret_cast<const char*>(lib().column_text(stmt_, column));
    return QString::fromUtf8(data, lib().column_bytes(stmt_, column));
}

int SqliteStatement::run() {
    const int rc = lib().step(stmt_);
    // The code of a failed step is also what reset returns; the step's own is kept.
    lib().reset(stmt_);
    // A row counts as success, so callers compare with SQLITE_DONE alone.
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

int SqliteDatabase::open(const QString& path, int flags) {
    close();
    if (!sqliteLibrary()) {
        libraryMissing_ = true;
        return SQLITE_CANTOPEN;
    }
    libraryMissing_ = false;
    const int rc = lib().open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    // After a failure isOpen can also be true, so the returned code is what tells whether the open
    // worked.
    if (rc != SQLITE_OK) {
        // A failed open still gives a handle, which holds the message until it is closed.
        if (db_)
            lib().extended_result_codes(db_, 1);
        return db_ ? lib().extended_errcode(db_) : rc;
    }
    lib().extended_result_codes(db_, 1);
    return SQLITE_OK;
}

void SqliteDatabase::close() {
    if (db_) {
        lib().close_v2(db_);
        db_ = nullptr;
    }
}

SqliteTransaction::~SqliteTransaction() {
    rollBack();
}

int SqliteTransaction::begin() {
    // IMMEDIATE takes the write lock at once, so a database busy with another writer shows up here
    // and not halfway through the changes.
    const int rc = db_.exec("BEGIN IMMEDIATE");
    open_ = rc == SQLITE_OK;
    return rc;
}

int SqliteTransaction::commit() {
    const int rc = db_.exec("COMMIT");
    // A failed COMMIT leaves open_ set, which is what lets rollBack still undo the changes.
    if (rc == SQLITE_OK)
        open_ = false;
    return rc;
}

int SqliteTransaction::finish(int rc) {
    if (rc == SQLITE_OK)
        rc = commit();
    if (rc != SQLITE_OK)
        rollBack();
    return rc;
}

void SqliteTransaction::rollBack() {
    if (open_)
        db_.exec("ROLLBACK");
    // Cleared whatever ROLLBACK returned, so finish followed by the destructor rolls back once.
    open_ = false;
}

int SqliteDatabase::exec(const char* sql) {
    return lib().exec(db_, sql, nullptr, nullptr, nullptr);
}

int SqliteDatabase::prepare(const char* sql, SqliteStatement& out) {
    sqlite3_stmt* stmt = nullptr;
    // The -1 reads the SQL up to its terminating zero, and the persistent flag tells SQLite that
    // the statement will be kept and reused for long.
    const int rc = lib().prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // The assignment also finalizes whatever `out` held before, on a failure too.
    out = SqliteStatement(rc == SQLITE_OK ? stmt : nullptr);
    if (rc != SQLITE_OK && stmt)
        lib().finalize(stmt);
    return rc;
}

int SqliteDatabase::queryInt(const char* sql, qint64& value) {
    SqliteStatement s;
    if (const int rc = prepare(sql, s); rc != SQLITE_OK)
        return rc;
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        // A NULL cell is still a row and reads as 0: max() over an empty table sets `value` to 0
        // rather than leaving it alone.
        value = s.int64(0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteDatabase::setBusyTimeout(int milliseconds) {
    lib().busy_timeout(db_, milliseconds);
}

void SqliteDatabase::interrupt() {
    if (db_)
        lib().interrupt(db_);
}

qint64 SqliteDatabase::lastInsertId() const {
    return lib().last_insert_rowid(db_);
}

bool SqliteDatabase::isReadOnly() const {
    return lib().db_readonly(db_, "main") == 1;
}

void SqliteDatabase::keepOutOfTheFileOnClose() {
    if (db_)
        lib().db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

int SqliteDatabase::checkpointPassive() {
    return lib().wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

int SqliteDatabase::errorCode() const {
    return db_ ? lib().extended_errcode(db_) : SQLITE_CANTOPEN;
}

QString SqliteDatabase::errorText() const {
    if (libraryMissing_)
        return sqliteLibraryError();
    return db_ ? QString::fromUtf8(lib().errmsg(db_)) : QString();
}

int SqliteDatabase::systemError() const {
    return db_ ? lib().system_errno(db_) : 0;
}

QString sqliteErrorText(int code) {
    const SqliteLibrary* l = sqliteLibrary();
    return l ? QString::fromUtf8(l->errstr(code)) : sqliteLibraryError();
}

bool isDamage(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace trasvelo
