#include "journal/sqlite_database.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace trasvelo {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bind(int parameter, qint64 value) {
    sqlite3_bind_int64(stmt_, parameter, value);
}

void SqliteStatement::bindNull(int parameter) {
    sqlite3_bind_null(stmt_, parameter);
}

void SqliteStatement::bind(int parameter, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt_, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::step() {
    return sqlite3_step(stmt_);
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
}

qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

int SqliteStatement::run() {
    const int rc = sqlite3_step(stmt_);
    // The code of a failed step is also what reset returns; the step's own is kept.
    sqlite3_reset(stmt_);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

int SqliteDatabase::open(const QString& path, int flags) {
    close();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open still gives a handle, which holds the message until it is closed.
        if (db_)
            sqlite3_extended_result_codes(db_, 1);
        return db_ ? sqlite3_extended_errcode(db_) : rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    return SQLITE_OK;
}

void SqliteDatabase::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

int SqliteDatabase::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SqliteDatabase::prepare(const char* sql, SqliteStatement& out) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out = SqliteStatement(rc == SQLITE_OK ? stmt : nullptr);
    if (rc != SQLITE_OK)
        sqlite3_finalize(stmt);
    return rc;
}

int SqliteDatabase::queryInt(const char* sql, qint64& value) {
    SqliteStatement s;
    if (const int rc = prepare(sql, s); rc != SQLITE_OK)
        return rc;
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        value = s.int64(0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteDatabase::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteDatabase::interrupt() {
    if (db_)
        sqlite3_interrupt(db_);
}

qint64 SqliteDatabase::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

QString SqliteDatabase::errorText() const {
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
}

int SqliteDatabase::systemError() const {
    return db_ ? sqlite3_system_errno(db_) : 0;
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace trasvelo
