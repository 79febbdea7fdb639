#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

namespace trasvelo {

// A prepared SQL statement of one connection: bind, step, read columns, reset. Freed with
// its owner. Column and parameter numbers as SQLite counts them (columns from 0,
// parameters from 1).
class SqliteStatement {
  public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    ~SqliteStatement();

    bool isValid() const { return stmt_ != nullptr; }
    void bind(int parameter, qint64 value);
    void bindNull(int parameter);
    void bind(int parameter, const QString& text);
    // A real number (a name of its own: an int literal would fit both bind(qint64) and it).
    void bindReal(int parameter, double value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Ready to run again with new parameters.
    void reset();
    qint64 int64(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    QString text(int column) const;
    // Runs it to its end (a statement that returns no rows); SQLITE_DONE or an error code.
    // The statement is reset afterwards, also when it failed.
    int run();

  private:
    friend class SqliteDatabase;
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    sqlite3_stmt* stmt_ = nullptr;
};

// One connection to an SQLite database (Debian's libsqlite3, loaded on the first open:
// journal/sqlite_library.h), closed with its owner. Results are SQLite's codes (extended
// ones); `errorText` says the last failure as SQLite words it, `systemError` the errno
// behind it when there is one. Without the library, open fails with SQLITE_CANTOPEN and
// `errorText` says why.
class SqliteDatabase {
  public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Opens `path` with SQLite's open flags; closes a connection already open first.
    int open(const QString& path, int flags);
    bool isOpen() const { return db_ != nullptr; }
    // Closes the connection (its statements must be gone first).
    void close();
    // Runs one or more statements that return no rows.
    int exec(const char* sql);
    // Prepares one statement; `out` stays invalid on a failure.
    int prepare(const char* sql, SqliteStatement& out);
    // The single integer the statement gives (a PRAGMA, a count); `value` unchanged when it
    // gives none.
    int queryInt(const char* sql, qint64& value);
    void setBusyTimeout(int milliseconds);
    // Stops a statement running in another thread at its next step.
    void interrupt();
    qint64 lastInsertId() const;
    // Whether the connection can only read the database.
    bool isReadOnly() const;
    // Closing the connection will not move the -wal file's pages into the database (for a
    // file known damaged, which must keep its bytes).
    void keepOutOfTheFileOnClose();
    // Moves what it can of the -wal file into the database, waiting for nobody.
    int checkpointPassive();
    // The code of the last failure.
    int errorCode() const;
    QString errorText() const;
    int systemError() const;

  private:
    sqlite3* db_ = nullptr;
    bool libraryMissing_ = false;
};

// An immediate transaction of one connection, for a writer that makes several changes that
// stand or fall together. `begin` opens it and `commit` keeps it; one left without a commit
// that went through is rolled back when it goes, so every early return of the writer undoes
// what it began. Declared before the statements it runs, it goes after them.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db) : db_(db) {}
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // BEGIN IMMEDIATE: SQLITE_OK, or the code of its failure (then nothing is open).
    int begin();
    // COMMIT: SQLITE_OK, or the code of its failure (then it is rolled back when it goes).
    int commit();
    // The end of a writer whose changes gave `rc`: committed when it is SQLITE_OK, else rolled
    // back at once; the code of the writer's failure or of the commit's.
    int finish(int rc);

  private:
    void rollBack();

    SqliteDatabase& db_;
    bool open_ = false;
};

// SQLite's words for a result code.
QString sqliteErrorText(int code);

// Whether an SQLite result code says that the file is damaged or is not a database.
bool isDamage(int code);

} // namespace trasvelo
