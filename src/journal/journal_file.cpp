#include "journal/journal_file.h"

#include "platform/file_system.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {

namespace {

// The tables of the current version. Times are UTC milliseconds since 1970 with the local
// offset of that moment in minutes east of UTC; a question is its identity
// (journal/question_identity.h); kinds, answers and ends are the numbers of StudyKind,
// ChosenAnswer and SessionEnd.
constexpr char CreateTables[] = R"sql(
CREATE TABLE topics(
  id INTEGER PRIMARY KEY,
  file_name TEXT NOT NULL UNIQUE);
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
  topic INTEGER NOT NULL,
  started_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  ended_ms INTEGER,
  end_reason INTEGER CHECK (end_reason IN (1, 2)));
CREATE TABLE answers(
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  session INTEGER NOT NULL,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
  topic INTEGER NOT NULL,
  record INTEGER NOT NULL,
  question INTEGER NOT NULL,
  chosen INTEGER NOT NULL CHECK (chosen IN (0, 1, 2)),
  position INTEGER NOT NULL CHECK (position BETWEEN 1 AND 3),
  answer_ms INTEGER NOT NULL);
CREATE INDEX answers_by_question ON answers(question, time_ms);
CREATE INDEX answers_by_session ON answers(session);
CREATE TABLE identity_changes(
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  topic INTEGER NOT NULL,
  record INTEGER NOT NULL,
  old_question INTEGER NOT NULL,
  new_question INTEGER NOT NULL);
CREATE TABLE gaps(
  id INTEGER PRIMARY KEY,
  from_ms INTEGER,
  to_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  reason TEXT NOT NULL);
)sql";

// Version 3: the topics that trasvelo-temario writes (today's review, a mock exam), so that it
// replaces only a file that is still the one it wrote, and a mock exam's questions, seed and
// penalty for its score. Kinds are the numbers of WrittenTopicKind; the hash is the SHA-256
// of the whole file, in hexadecimal.
constexpr char CreateWrittenTopics[] = R"sql(
CREATE TABLE written_topics(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
  file_name TEXT NOT NULL,
  written_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  seed INTEGER,
  penalty_numerator INTEGER,
  penalty_denominator INTEGER);
CREATE INDEX written_topics_by_name ON written_topics(file_name COLLATE NOCASE);
CREATE TABLE written_questions(
  written INTEGER NOT NULL,
  record INTEGER NOT NULL,
  question INTEGER NOT NULL,
  source_file TEXT NOT NULL,
  source_record INTEGER NOT NULL,
  PRIMARY KEY (written, record)) WITHOUT ROWID;
)sql";

// Version 1 to 2: the topic's file name moves from every row of sessions and answers into
// the table of topics; the changes of identity, the gaps and the indexes are new.
constexpr char MigrateFrom1[] = R"sql(
ALTER TABLE sessions RENAME TO sessions_v1;
ALTER TABLE answers RENAME TO answers_v1;
CREATE TABLE topics(
  id INTEGER PRIMARY KEY,
  file_name TEXT NOT NULL UNIQUE);
INSERT INTO topics(file_name)
  SELECT topic FROM (SELECT topic, MIN(started_ms) AS first FROM sessions_v1 GROUP BY topic
                     UNION ALL
                     SELECT topic, MIN(time_ms) FROM answers_v1 GROUP BY topic)
  GROUP BY topic ORDER BY MIN(first), topic;
CREATE TABLE sessions(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
  topic INTEGER NOT NULL,
  started_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  ended_ms INTEGER,
  end_reason INTEGER CHECK (end_reason IN (1, 2)));
INSERT INTO sessions(id, kind, topic, started_ms, utc_offset_min, ended_ms, end_reason)
  SELECT s.id, s.kind, t.id, s.started_ms, s.utc_offset_min, s.ended_ms, s.end_reason
  FROM sessions_v1 s JOIN topics t ON t.file_name = s.topic ORDER BY s.id;
CREATE TABLE answers(
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  session INTEGER NOT NULL,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
  topic INTEGER NOT NULL,
  record INTEGER NOT NULL,
  question INTEGER NOT NULL,
  chosen INTEGER NOT NULL CHECK (chosen IN (0, 1, 2)),
  position INTEGER NOT NULL CHECK (position BETWEEN 1 AND 3),
  answer_ms INTEGER NOT NULL);
INSERT INTO answers(id, time_ms, utc_offset_min, session, kind, topic, record, question,
                    chosen, position, answer_ms)
  SELECT a.id, a.time_ms, a.utc_offset_min, a.session, a.kind, t.id, a.record, a.question,
         a.chosen, a.position, a.answer_ms
  FROM answers_v1 a JOIN topics t ON t.file_name = a.topic ORDER BY a.id;
DROP TABLE answers_v1;
DROP TABLE sessions_v1;
CREATE INDEX answers_by_question ON answers(question, time_ms);
CREATE INDEX answers_by_session ON answers(session);
CREATE TABLE identity_changes(
  id INTEGER PRIMARY KEY,
  time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  topic INTEGER NOT NULL,
  record INTEGER NOT NULL,
  old_question INTEGER NOT NULL,
  new_question INTEGER NOT NULL);
CREATE TABLE gaps(
  id INTEGER PRIMARY KEY,
  from_ms INTEGER,
  to_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  reason TEXT NOT NULL);
)sql";

// The tables each version has; a journal that lacks one is not whole.
std::set<std::string> tablesOf(int version) {
    if (version == 1)
        return {"sessions", "answers"};
    std::set<std::string> tables = {"topics", "sessions", "answers", "identity_changes", "gaps"};
    if (version >= 3)
        tables.insert({"written_topics", "written_questions"});
    return tables;
}

JournalOpening failure(JournalOpening::State state, SqliteDatabase& db, int code) {
    JournalOpening o;
    o.state = state;
    o.code = code;
    o.systemError = db.systemError();
    o.detail = db.errorText();
    // A damaged file is left as it is: the last connection's checkpoint would write the
    // -wal file's pages into it.
    if (state == JournalOpening::Damaged)
        db.keepOutOfTheFileOnClose();
    db.close();
    return o;
}

// The state a failed step leaves: damaged for SQLite's words of damage, failed otherwise.
JournalOpening stepFailure(SqliteDatabase& db, int code) {
    if (!isDamage(code))
        return failure(JournalOpening::Failed, db, code);
    JournalOpening o = failure(JournalOpening::Damaged, db, code);
    o.detail = damageDescription(code, o.detail);
    return o;
}

JournalOpening notAJournal(SqliteDatabase& db, const QString& why) {
    JournalOpening o;
    o.state = JournalOpening::Damaged;
    o.code = SQLITE_NOTADB;
    o.detail = why;
    db.keepOutOfTheFileOnClose();
    db.close();
    return o;
}

// Makes a missing journal as an empty file readable and writable by the user alone; SQLite
// then writes it (and its -wal and -shm files take its mode). Returns 0 or an errno value.
int makeEmptyJournal(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    ::close(fd);
    // The new name in the folder is made durable too.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

// Renames `from` to `to` unless `to` exists; errno tells a failure (EEXIST for a name that is
// taken). A file system without RENAME_NOREPLACE gets a hard link and the old name removed.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    return ::unlink(from.constData());
}

// Runs `sql` in one immediate transaction; rolls back on a failure, keeping SQLite's words
// for it in `error`.
int inTransaction(SqliteDatabase& db, const char* sql, QString& error) {
    if (const int rc = db.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        error = db.errorText();
        return rc;
    }
    int rc = db.exec(sql);
    if (rc == SQLITE_OK)
        rc = db.exec("COMMIT");
    if (rc != SQLITE_OK) {
        error = db.errorText();
        db.exec("ROLLBACK");
    }
    return rc;
}

// A failure of a transaction, with the words SQLite gave before the rollback.
JournalOpening transactionFailure(SqliteDatabase& db, int code, const QString& error) {
    JournalOpening o = stepFailure(db, code);
    o.detail = isDamage(code) ? damageDescription(code, error) : error;
    return o;
}

QByteArray versionStamp(int version) {
    return QByteArray("PRAGMA application_id = ") + QByteArray::number(JournalApplicationId) +
           ";\nPRAGMA user_version = " + QByteArray::number(version) + ";\n";
}

} // namespace

JournalOpening openJournal(SqliteDatabase& db, const QString& path, JournalAccess access,
                           int busyTimeoutMs) {
    db.close();
    JournalOpening o;
    const bool exists = QFileInfo::exists(path);
    if (!exists && access == JournalAccess::Read) {
        o.state = JournalOpening::Missing;
        return o;
    }
    if (!exists) {
        if (const int e = makeEmptyJournal(path); e != 0) {
            o.state = JournalOpening::Failed;
            o.code = (e == ENOSPC || e == EDQUOT) ? SQLITE_FULL : SQLITE_CANTOPEN;
            o.systemError = e;
            return o;
        }
        o.created = true;
    }
    int rc = db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK && access == JournalAccess::Read)
        rc = db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (rc != SQLITE_OK)
        return stepFailure(db, rc);
    db.setBusyTimeout(busyTimeoutMs);

    // The first look into the file: a file that is not SQLite's fails here.
    qint64 applicationId = 0;
    qint64 version = 0;
    qint64 objects = 0;
    if ((rc = db.queryInt("PRAGMA application_id", applicationId)) != SQLITE_OK ||
        (rc = db.queryInt("PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = db.queryInt("SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK)
        return stepFailure(db, rc);
    o.version = int(version);
    const bool empty = objects == 0 && version == 0 && applicationId == 0;
    if (!empty && applicationId != JournalApplicationId)
        return notAJournal(db, QStringLiteral("no es un historial de Trasvelo"));
    if (version > JournalSchemaVersion) {
        o.state = JournalOpening::Newer;
        // Not even a checkpoint of its -wal file: the newer program's file is its own.
        db.keepOutOfTheFileOnClose();
        db.close();
        return o;
    }

    // WAL: a write is one append to the -wal file, which a reader never blocks.
    if (!db.isReadOnly()) {
        SqliteStatement mode;
        if ((rc = db.prepare("PRAGMA journal_mode = WAL", mode)) != SQLITE_OK)
            return stepFailure(db, rc);
        rc = mode.step();
        if (rc != SQLITE_ROW)
            return stepFailure(db, rc);
        if (mode.text(0) != QLatin1String("wal")) {
            mode = SqliteStatement();
            return failure(JournalOpening::Failed, db, SQLITE_READONLY);
        }
    }
    if ((rc = db.exec("PRAGMA synchronous = NORMAL")) != SQLITE_OK)
        return stepFailure(db, rc);

    if (empty) {
        if (access == JournalAccess::Read) {
            o.state = JournalOpening::Missing;
            db.close();
            return o;
        }
        const QByteArray sql =
            versionStamp(JournalSchemaVersion) + CreateTables + CreateWrittenTopics;
        QString error;
        if ((rc = inTransaction(db, sql.constData(), error)) != SQLITE_OK)
            return transactionFailure(db, rc, error);
        o.created = true;
        o.version = JournalSchemaVersion;
        o.state = JournalOpening::Ready;
        return o;
    }

    // Every table of its version is there.
    SqliteStatement tables;
    if ((rc = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'", tables)) !=
        SQLITE_OK)
        return stepFailure(db, rc);
    std::set<std::string> found;
    while ((rc = tables.step()) == SQLITE_ROW)
        found.insert(tables.text(0).toStdString());
    if (rc != SQLITE_DONE)
        return stepFailure(db, rc);
    tables = SqliteStatement();
    for (const std::string& t : tablesOf(int(version)))
        if (!found.count(t))
            return notAJournal(
                db, QStringLiteral("le falta la tabla %1").arg(QString::fromStdString(t)));

    if (version < JournalSchemaVersion) {
        if (version < 1)
            return notAJournal(db, QStringLiteral("versión %1 desconocida").arg(version));
        // Each step from the file's version on, all in one transaction.
        QByteArray sql;
        if (version < 2)
            sql += MigrateFrom1;
        if (version < 3)
            sql += CreateWrittenTopics;
        sql += versionStamp(JournalSchemaVersion);
        QString error;
        if ((rc = inTransaction(db, sql.constData(), error)) != SQLITE_OK)
            return transactionFailure(db, rc, error);
        o.migratedFrom = int(version);
        o.version = JournalSchemaVersion;
    }
    o.state = JournalOpening::Ready;
    return o;
}

QString journalFailureReason(int code, int systemError, const QString& detail, int busyTimeoutMs) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("el disco está lleno");
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("otro programa lo tiene bloqueado desde hace más de %1")
            .arg(busyTimeoutMs % 1000 == 0 ? QStringLiteral("%1 s").arg(busyTimeoutMs / 1000)
                                           : QStringLiteral("%1 ms").arg(busyTimeoutMs));
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH ||
        systemError == EACCES || systemError == EPERM || systemError == EROFS) {
        const QString why = systemError == EROFS
                                ? QStringLiteral("sistema de archivos de solo lectura")
                            : systemError ? QStringLiteral("sin permiso de escritura")
                                          : QStringLiteral("solo lectura");
        return QStringLiteral("su carpeta no admite escritura (%1)").arg(why);
    }
    if (isDamage(code))
        return QStringLiteral("está dañado (%1)").arg(damageDescription(code, detail));
    if (systemError)
        return QStringLiteral("%1 (%2)").arg(describeFileError(fileErrorFromErrno(systemError)),
                                             detail.isEmpty() ? sqliteErrorText(code) : detail);
    return detail.isEmpty() ? sqliteErrorText(code) : detail;
}

QString journalFailureReason(const JournalOpening& opening, int busyTimeoutMs) {
    if (opening.state == JournalOpening::Newer)
        return QStringLiteral("es de una versión más nueva de Trasvelo (esquema %1; esta "
                              "versión conoce hasta el %2)")
            .arg(opening.version)
            .arg(JournalSchemaVersion);
    return journalFailureReason(opening.code, opening.systemError, opening.detail, busyTimeoutMs);
}

QString damageDescription(int code, const QString& sqliteWords) {
    if ((code & 0xff) == SQLITE_NOTADB)
        return QStringLiteral("no es un archivo de SQLite");
    return QStringLiteral("SQLite lo encuentra dañado: %1").arg(sqliteWords);
}

QString damagedJournalName(qint64 utcMs, int utcOffsetMinutes) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone(utcOffsetMinutes * 60));
    return JournalFileName + QStringLiteral(".dañado-") +
           local.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString setAsideDamagedJournal(const QString& path, qint64 utcMs, int utcOffsetMinutes,
                               QString* error) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath() + QLatin1Char('/');
    const QString base = damagedJournalName(utcMs, utcOffsetMinutes);
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QByteArray to = QFile::encodeName(folder + name);
        // Never over a file of that name (RENAME_NOREPLACE).
        if (renameNoReplace(from, to) != 0) {
            if (errno == EEXIST)
                continue;
            if (error)
                *error = describeFileError(fileErrorFromErrno(errno));
            return QString();
        }
        // The -wal file holds committed rows and goes with it, under the name SQLite looks
        // for beside the set-aside file; so does the -shm file.
        for (const char* ending : {"-wal", "-shm"}) {
            const QByteArray part = from + ending;
            if (::access(part.constData(), F_OK) == 0)
                renameNoReplace(part, to + ending);
        }
        if (const int dir =
                ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return name;
    }
    if (error)
        *error = QStringLiteral("no queda un nombre libre para apartarlo");
    return QString();
}

} // namespace trasvelo
