#include "journal/journal_file.h"

#include "journal/wal_file.h"
#include "platform/file_system.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trasvelo {

namespace {

// The layout is written once, as a row of steps: a new journal is made at version 1 and
// taken through every step after it, as an older journal is taken through those after its
// own, so that the two are always the same (test_journal compares them). A new version is one
// step more at the end of Steps, and JournalSchemaVersion one more.
//
// Times are UTC milliseconds since 1970 with the local offset of that moment in minutes east
// of UTC; a question is its identity (journal/question_identity.h); kinds, answers and ends
// are the numbers of StudyKind, ChosenAnswer and SessionEnd.

// Version 1, the first layout: the topic's file name in every row of sessions and answers.
constexpr char CreateVersion1[] = R"sql(
CREATE TABLE sessions(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, topic TEXT NOT NULL,
  started_ms INTEGER NOT NULL, utc_offset_min INTEGER NOT NULL, ended_ms INTEGER,
  end_reason INTEGER);
CREATE TABLE answers(id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL, session INTEGER NOT NULL, kind INTEGER NOT NULL,
  topic TEXT NOT NULL, record INTEGER NOT NULL, question INTEGER NOT NULL,
  chosen INTEGER NOT NULL, position INTEGER NOT NULL, answer_ms INTEGER NOT NULL);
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

// Version 4: which -wal file is the journal's own (journal/wal_file.h): the journal's own
// random number, and the salts of the -wal file it is written through, recorded in that file
// (recordWalGeneration).
constexpr char CreateWalGeneration[] = R"sql(
CREATE TABLE wal_generation(
  id INTEGER PRIMARY KEY CHECK (id = 1),
  journal INTEGER NOT NULL,
  salt1 INTEGER NOT NULL,
  salt2 INTEGER NOT NULL);
INSERT INTO wal_generation VALUES (1, random() & 9223372036854775807, 0, 0);
)sql";

// The exams the student prepares (trasvelo-temario examen, journal/exam_dates.h): each
// with its name, its day (days since 1970-01-01), the penalty of a wrong answer and the pass
// mark in hundredths of a point (NULL for none); and its syllabus, the topics named, each a
// topic of the folder by its file name or a path.
constexpr char CreateExams[] = R"sql(
CREATE TABLE exams(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  day INTEGER NOT NULL,
  penalty_numerator INTEGER NOT NULL,
  penalty_denominator INTEGER NOT NULL CHECK (penalty_denominator > 0),
  pass_hundredths INTEGER CHECK (pass_hundredths BETWEEN 0 AND 1000),
  recorded_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL);
CREATE TABLE exam_topics(
  exam INTEGER NOT NULL,
  place INTEGER NOT NULL,
  topic TEXT NOT NULL,
  PRIMARY KEY (exam, place)) WITHOUT ROWID;
)sql";

// Version 6: the parameters of FSRS fitted to the student (journal/fsrs_fits.h), one row a
// fit, the latest the one the schedule uses: when (its moment, and whether repaso made it by
// itself), on which answers (up to the answer of id last_answer, how many, and how many
// learned from), how far it went (stage: 0 the defaults kept, 1 the first four, 2 all 21),
// the chance of a guess it took, FSRS-6's 21 parameters as decimal numbers separated by
// spaces, and its evaluation on the test_answers newest answers (the log loss and RMSE(bins)
// of the defaults, of the fit, and of a fit without the guess; NULL when too few to split).
constexpr char CreateFsrsFits[] = R"sql(
CREATE TABLE fsrs_fits(
  id INTEGER PRIMARY KEY,
  fitted_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  automatic INTEGER NOT NULL CHECK (automatic IN (0, 1)),
  last_answer INTEGER NOT NULL,
  answers INTEGER NOT NULL,
  learned INTEGER NOT NULL,
  stage INTEGER NOT NULL CHECK (stage IN (0, 1, 2)),
  guess REAL NOT NULL,
  parameters TEXT NOT NULL,
  test_answers INTEGER NOT NULL,
  defaults_log_loss REAL,
  defaults_rmse_bins REAL,
  fitted_log_loss REAL,
  fitted_rmse_bins REAL,
  unguessed_log_loss REAL,
  unguessed_rmse_bins REAL);
)sql";

// Version 7: the mock exams sat in the study window (journal/exam_sittings.h): each sitting's
// paper (its topics, its questions with their texts, its seed, penalty and time allowed) and
// every event of it as it happens (kinds are SittingEventKind's numbers; a blank answer has no
// field chosen and the place 0; how it was handed in: 1 the student, 2 the time up, 3 as it
// stood).
constexpr char CreateExamSittings[] = R"sql(
CREATE TABLE exam_sittings(
  id INTEGER PRIMARY KEY,
  started_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  penalty_numerator INTEGER NOT NULL,
  penalty_denominator INTEGER NOT NULL CHECK (penalty_denominator > 0),
  allowed_ms INTEGER NOT NULL,
  questions INTEGER NOT NULL);
CREATE TABLE sitting_topics(
  sitting INTEGER NOT NULL,
  place INTEGER NOT NULL,
  file_name TEXT NOT NULL,
  PRIMARY KEY (sitting, place)) WITHOUT ROWID;
CREATE TABLE exam_questions(
  sitting INTEGER NOT NULL,
  number INTEGER NOT NULL,
  topic INTEGER NOT NULL,
  record INTEGER NOT NULL,
  question INTEGER NOT NULL,
  question_text TEXT NOT NULL,
  right_answer TEXT NOT NULL,
  first_wrong TEXT NOT NULL,
  second_wrong TEXT NOT NULL,
  PRIMARY KEY (sitting, number));
CREATE TABLE exam_events(
  id INTEGER PRIMARY KEY,
  sitting INTEGER NOT NULL,
  kind INTEGER NOT NULL CHECK (kind IN (1, 2, 3, 4)),
  number INTEGER,
  chosen INTEGER CHECK (chosen IN (0, 1, 2)),
  position INTEGER CHECK (position BETWEEN 0 AND 3),
  flagged INTEGER CHECK (flagged IN (0, 1)),
  hand_in INTEGER CHECK (hand_in IN (1, 2, 3)),
  used_ms INTEGER NOT NULL,
  on_screen_ms INTEGER,
  time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL);
CREATE INDEX exam_events_by_sitting ON exam_events(sitting);
)sql";

// One step of the layout: what brings a journal of the version before it to its own, run in
// the transaction of the opening, and the tables it makes that the version before lacks.
struct SchemaStep {
    int (*upgrade)(SqliteDatabase& db);
    std::initializer_list<const char*> newTables;
};

// Every step after version 1, in order: the first makes version 2.
const SchemaStep Steps[] = {
    {[](SqliteDatabase& db) { return db.exec(MigrateFrom1); },
     {"topics", "identity_changes", "gaps"}},
    {[](SqliteDatabase& db) { return db.exec(CreateWrittenTopics); },
     {"written_topics", "written_questions"}},
    {[](SqliteDatabase& db) { return db.exec(CreateWalGeneration); }, {"wal_generation"}},
    {[](SqliteDatabase& db) { return db.exec(CreateExams); }, {"exams", "exam_topics"}},
    {[](SqliteDatabase& db) { return db.exec(CreateFsrsFits); }, {"fsrs_fits"}},
    {[](SqliteDatabase& db) { return db.exec(CreateExamSittings); },
     {"exam_sittings", "sitting_topics", "exam_questions", "exam_events"}},
};
static_assert(1 + std::size(Steps) == JournalSchemaVersion,
              "a new version of the journal is one step more");

} // namespace

std::set<std::string> journalTables(int version) {
    std::set<std::string> tables = {"sessions", "answers"};
    for (int v = 2; v <= version; ++v)
        for (const char* t : Steps[v - 2].newTables)
            tables.insert(t);
    return tables;
}

namespace {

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
// then writes it (and its -wal and -shm files take its mode). Returns 0 or an errno value;
// `made` says whether this call made it (another program may have made it first).
int makeEmptyJournal(const QString& path, bool& made) {
    made = false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    ::close(fd);
    made = true;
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

// Brings the journal from `version` (0 for a new, empty one, which is made at version 1 first)
// to JournalSchemaVersion in one immediate transaction, every step in order; rolls back on a
// failure, keeping SQLite's words for it in `error`.
int upgrade(SqliteDatabase& db, int version, QString& error) {
    SqliteTransaction transaction(db);
    int rc = transaction.begin();
    if (rc == SQLITE_OK && version == 0)
        rc = db.exec(CreateVersion1);
    for (int v = qMax(version, 1) + 1; rc == SQLITE_OK && v <= JournalSchemaVersion; ++v)
        rc = Steps[v - 2].upgrade(db);
    if (rc == SQLITE_OK)
        rc = db.exec(versionStamp(JournalSchemaVersion).constData());
    if (rc == SQLITE_OK)
        rc = transaction.commit();
    if (rc != SQLITE_OK)
        error = db.errorText(); // SQLite's words before the rollback's
    return rc;
}

// Whether a file is there, and its size.
struct FileLook {
    bool exists = false;
    qint64 size = 0;
};

FileLook lookAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, qint64(info.st_size)};
}

// The mode of a file as `ls` writes it: "rw-r-----".
QString modeText(mode_t mode) {
    const char* letters = "rwxrwxrwx";
    QString text;
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return text;
}

QString userName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("con el número %1").arg(uid);
}

// Why this user may not read the journal's file (nor write it, with `write`), by its
// permissions and its owner; "" when they let the user. A file system that cannot be
// written says so itself, later, as a folder that does not take writes.
QString fileAccessProblem(const QString& path, bool write) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return {};
    QString what;
    if (::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
        what = QStringLiteral("el archivo no se puede leer");
    else if (write && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 &&
             errno == EACCES)
        what = QStringLiteral("el archivo no admite escritura");
    else
        return {};
    if (info.st_uid == ::geteuid())
        return QStringLiteral("%1 (sus permisos son %2)").arg(what, modeText(info.st_mode));
    return QStringLiteral("%1 (es de otro usuario, %2, y sus permisos son %3)")
        .arg(what, userName(info.st_uid), modeText(info.st_mode));
}

// A -wal file with nothing SQLite can use beside it: SQLite would delete it as it opens the
// journal (it deletes a -wal file beside an empty journal, and the program would make an empty
// one for a missing journal). It is set aside with it as damaged instead, its bytes kept.
JournalOpening leftoverWal(bool journalThere) {
    JournalOpening o;
    o.state = JournalOpening::Damaged;
    o.code = SQLITE_NOTADB;
    o.detail = journalThere ? QStringLiteral("el archivo está vacío y su -wal no")
                            : QStringLiteral("falta el archivo y queda su -wal");
    return o;
}

// How far ahead of the salts the journal recorded a -wal file of its own can be: one
// generation normally (SQLite started the file over once everything in it was in the
// journal), more only if something else checkpointed it in between (SQLite's own automatic
// checkpoint, another program). A -wal file of another journal has one chance in 2^32 per
// generation of falling in.
constexpr quint32 WalGenerationsAhead = 16;

enum class WalOwner { ThisJournal, Unknown, AnotherJournal };

// The row of wal_generation as a connection sees it.
struct WalGenerationRow {
    bool found = false;
    qint64 journal = 0;
    quint32 salt1 = 0;
    quint32 salt2 = 0;
};

WalGenerationRow walGenerationRow(SqliteDatabase& db) {
    WalGenerationRow row;
    SqliteStatement s;
    if (db.prepare("SELECT journal, salt1, salt2 FROM wal_generation WHERE id = 1", s) ==
            SQLITE_OK &&
        s.step() == SQLITE_ROW)
        row = {true, s.int64(0), quint32(s.int64(1)), quint32(s.int64(2))};
    return row;
}

// Whose the -wal file with rows beside the journal at `path` is:
//   - the journal itself (read alone, without the -wal file) names it, or the one after it
//     (SQLite starts a -wal file over only once everything in it is in the journal, and the
//     journal records the salts before each of its checkpoints);
//   - or the -wal file names itself: read through it, the row has this journal's number and
//     the -wal file's salts (the row a -wal file made new is given first).
// A journal of an older version, or one that cannot be read alone, does not say.
WalOwner ownerOfWal(const QString& path, const WalHeader& wal) {
    SqliteDatabase alone;
    const QByteArray uri =
        "file:" + QFile::encodeName(path).toPercentEncoding("/") + "?immutable=1";
    if (alone.open(QString::fromLatin1(uri),
                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return WalOwner::Unknown;
    const WalGenerationRow recorded = walGenerationRow(alone);
    alone.close();
    if (!recorded.found)
        return WalOwner::Unknown;
    const quint32 ahead = wal.salt1 - recorded.salt1; // modulo 2^32, as SQLite adds
    if ((ahead == 0 && wal.salt2 == recorded.salt2) || (ahead > 0 && ahead <= WalGenerationsAhead))
        return WalOwner::ThisJournal;
    // Read through the -wal file, by a connection that can never write into the journal.
    SqliteDatabase through;
    if (through.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX) != SQLITE_OK)
        return WalOwner::Unknown;
    through.keepOutOfTheFileOnClose();
    const WalGenerationRow named = walGenerationRow(through);
    return named.found && named.journal == recorded.journal && named.salt1 == wal.salt1 &&
                   named.salt2 == wal.salt2
               ? WalOwner::ThisJournal
               : WalOwner::AnotherJournal;
}

// Removes what a failed first opening made: the journal's file and the -wal and -shm files
// that were not there before it.
void removeHalfMade(const QString& path, bool walWasThere, bool shmWasThere) {
    ::unlink(QFile::encodeName(path).constData());
    if (!walWasThere)
        ::unlink(QFile::encodeName(walPathOf(path)).constData());
    if (!shmWasThere)
        ::unlink(QFile::encodeName(path + QStringLiteral("-shm")).constData());
}

JournalOpening openJournalFile(SqliteDatabase& db, const QString& path, JournalAccess access,
                               int busyTimeoutMs);

} // namespace

JournalOpening openJournal(SqliteDatabase& db, const QString& path, JournalAccess access,
                           int busyTimeoutMs) {
    db.close();
    JournalOpening o;
    const FileLook file = lookAt(path);
    const FileLook wal = lookAt(walPathOf(path));
    if (!file.exists && access == JournalAccess::Read) {
        o.state = JournalOpening::Missing;
        return o;
    }
    if (wal.size > 0 && file.size == 0)
        return leftoverWal(file.exists);
    if (file.exists) {
        if (const QString problem = fileAccessProblem(path, access == JournalAccess::Record);
            !problem.isEmpty()) {
            o.state = JournalOpening::Failed;
            o.code = SQLITE_PERM;
            o.systemError = EACCES;
            o.reason = problem;
            return o;
        }
        // A -wal file with rows in it that is not this journal's is never read into it.
        if (const WalHeader header = readWalHeader(walPathOf(path));
            header.hasFrames && ownerOfWal(path, header) == WalOwner::AnotherJournal) {
            o.state = JournalOpening::Failed;
            o.code = SQLITE_CANTOPEN;
            o.foreignWal = true;
            o.reason = QStringLiteral("su archivo -wal es de otro historial, y el programa lo "
                                      "apartará sin leerlo");
            return o;
        }
    }
    bool made = false;
    if (!file.exists) {
        if (const int e = makeEmptyJournal(path, made); e != 0) {
            o.state = JournalOpening::Failed;
            o.code = (e == ENOSPC || e == EDQUOT) ? SQLITE_FULL : SQLITE_CANTOPEN;
            o.systemError = e;
            return o;
        }
    }
    const bool shmWasThere = lookAt(path + QStringLiteral("-shm")).exists;
    o = openJournalFile(db, path, access, busyTimeoutMs);
    if (made && o.state != JournalOpening::Ready) {
        // Nothing half made stays (a full disk at the first start): the next start makes it.
        db.close();
        removeHalfMade(path, wal.exists, shmWasThere);
        return o;
    }
    o.created = o.created || made;
    // Before anything else is written: a -wal file made new has salts the journal cannot
    // foresee, so it names itself.
    if (o.state == JournalOpening::Ready && access == JournalAccess::Record && !db.isReadOnly())
        recordWalGeneration(db, path);
    return o;
}

namespace {

JournalOpening openJournalFile(SqliteDatabase& db, const QString& path, JournalAccess access,
                               int busyTimeoutMs) {
    JournalOpening o;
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
        QString error;
        if ((rc = upgrade(db, 0, error)) != SQLITE_OK)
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
    for (const std::string& t : journalTables(int(version)))
        if (!found.count(t))
            return notAJournal(
                db, QStringLiteral("le falta la tabla %1").arg(QString::fromStdString(t)));

    if (version < JournalSchemaVersion) {
        if (version < 1)
            return notAJournal(db, QStringLiteral("versión %1 desconocida").arg(version));
        // Each step from the file's version on, all in one transaction.
        QString error;
        if ((rc = upgrade(db, int(version), error)) != SQLITE_OK)
            return transactionFailure(db, rc, error);
        o.migratedFrom = int(version);
        o.version = JournalSchemaVersion;
    }
    o.state = JournalOpening::Ready;
    return o;
}

} // namespace

void recordWalGeneration(SqliteDatabase& db, const QString& journalPath) {
    SqliteStatement recorded;
    SqliteStatement record;
    if (db.prepare("SELECT salt1, salt2 FROM wal_generation WHERE id = 1", recorded) != SQLITE_OK ||
        db.prepare("UPDATE wal_generation SET salt1 = ?1, salt2 = ?2 WHERE id = 1", record) !=
            SQLITE_OK)
        return;
    // The row's own write may start the -wal file over (when everything in it was already in
    // the journal): it then names the file before, and is written again into the new one. A
    // failure leaves the row as it was (a -wal file the journal does not name may then be
    // taken for another journal's after a crash; the next checkpoint tries again).
    for (int attempt = 0; attempt < 4; ++attempt) {
        const WalHeader wal = readWalHeader(walPathOf(journalPath));
        if (wal.valid) {
            const int rc = recorded.step();
            const bool named = rc == SQLITE_ROW && quint32(recorded.int64(0)) == wal.salt1 &&
                               quint32(recorded.int64(1)) == wal.salt2;
            recorded.reset();
            if (named)
                return;
        }
        // Without a -wal file yet, the row's write makes it; its salts are recorded next.
        record.bind(1, qint64(wal.salt1));
        record.bind(2, qint64(wal.salt2));
        if (record.run() != SQLITE_DONE)
            return;
    }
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
    if (!opening.reason.isEmpty())
        return opening.reason;
    if (opening.state == JournalOpening::Damaged)
        return QStringLiteral("está dañado (%1)").arg(opening.detail);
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

namespace {

// The name a file is set aside under: "historial.sqlite.<what>-AAAAMMDD-HHMMSS", local time.
QString setAsideName(const QString& what, qint64 utcMs, int utcOffsetMinutes) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone(utcOffsetMinutes * 60));
    return JournalFileName + QLatin1Char('.') + what + QLatin1Char('-') +
           local.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool isThere(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// Renames the journal's file (with `journalToo`) and its -wal and -shm files, those that are
// there, to `base` with the same endings in the same folder: under a name none of whose three
// files is taken ("-2", "-3"... after it otherwise), never over a file, all of them or none,
// so that SQLite never reads a -wal file with a file it does not belong to.
QString setAsideUnder(const QString& path, const QString& base, bool journalToo, QString* error) {
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    const QByteArray from = QFile::encodeName(path);
    const char* const endings[] = {"", "-wal", "-shm"};
    std::vector<const char*> present;
    for (const char* ending : endings)
        if ((journalToo || *ending) && isThere(from + ending))
            present.push_back(ending);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QByteArray to = QFile::encodeName(folder + name);
        if (std::any_of(std::begin(endings), std::end(endings),
                        [&to](const char* ending) { return isThere(to + ending); }))
            continue;
        std::vector<const char*> moved;
        int failure = 0;
        for (const char* ending : present) {
            if (renameNoReplace(from + ending, to + ending) == 0) {
                moved.push_back(ending);
            } else if (errno != ENOENT || !*ending) { // a -shm file may go meanwhile
                failure = errno;
                break;
            }
        }
        if (failure) {
            for (auto m = moved.rbegin(); m != moved.rend(); ++m)
                renameNoReplace(to + *m, from + *m);
            if (failure == EEXIST) // taken meanwhile
                continue;
            if (error)
                *error = describeFileError(fileErrorFromErrno(failure));
            return QString();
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

} // namespace

QString damagedJournalName(qint64 utcMs, int utcOffsetMinutes) {
    return setAsideName(QStringLiteral("dañado"), utcMs, utcOffsetMinutes);
}

QString setAsideDamagedJournal(const QString& path, qint64 utcMs, int utcOffsetMinutes,
                               QString* error) {
    return setAsideUnder(path, damagedJournalName(utcMs, utcOffsetMinutes), true, error);
}

QString setAsideForeignWal(const QString& path, qint64 utcMs, int utcOffsetMinutes,
                           QString* error) {
    return setAsideUnder(path, setAsideName(QStringLiteral("ajeno"), utcMs, utcOffsetMinutes),
                         false, error);
}

} // namespace trasvelo
