#pragma once

#include "journal/sqlite_database.h"

#include <QString>
#include <QtGlobal>

#include <set>
#include <string>

namespace trasvelo {

// The study journal's file: its name, its layout (the schema and its version), opening it
// with its migration, and setting a damaged one aside. docs/history.md describes the
// tables.

// The file in the user's program folder.
inline const QString JournalFileName = QStringLiteral("historial.sqlite");
// The layout this program writes and reads. Version 1 kept the topic's file name in every
// row; version 2 keeps the topics in a table of their own and adds the changes of identity
// that editing records and the gaps of what may be missing; version 3 adds the topics that
// trasvelo-temario writes (today's review and mock exams) with their questions; version 4
// records which -wal file is the journal's own (wal_generation); version 5 adds the exams the
// student prepares (exams, exam_topics); version 6 keeps the FSRS parameters fitted to the
// student (fsrs_fits); version 7 adds the mock exams sat in the study window (exam_sittings
// with their topics, questions and events). A new journal is made at version 1 and taken
// through every step after it, as an older one is (journal_file.cpp): a new version is one
// step more there.
constexpr int JournalSchemaVersion = 7;
// The tables a journal of `version` has (from 2), each made by its version's step: a journal
// that lacks one of its own version's is not whole.
std::set<std::string> journalTables(int version);
// The file's application id (SQLite's header field): "Trsv".
constexpr qint64 JournalApplicationId = 0x54727376;

// What a session or a repetition was, in the rows of the journal.
// An answer of a mock exam sat in the study window is of kind Exam: it is no session's, and
// the journal keeps it with its sitting (journal/exam_sittings.h).
enum class StudyKind { Session = 1, Repetition = 2, Exam = 3 };
// The answer chosen, by the field that stood in the box.
enum class ChosenAnswer { Right = 0, FirstWrong = 1, SecondWrong = 2 };
// How a session or a repetition ended: at the end of its questions, or left (Esc, "Salir").
enum class SessionEnd { Finished = 1, Left = 2 };

enum class JournalAccess {
    Record, // the program: a missing journal is made (mode 600)
    Read,   // a report: a missing journal is not made
};

// The outcome of opening a journal.
struct JournalOpening {
    enum State {
        Ready,   // open, at the current version (made, or migrated, if need be)
        Missing, // no journal there (reading only)
        Newer,   // of a later version than this program knows: not touched
        Damaged, // not an SQLite file, its structure broken, or not a journal
        Failed,  // cannot be opened, made or migrated (a folder that cannot be written,
                 // a full disk, locked for too long...)
    };
    State state = Failed;
    int version = 0;      // the file's schema version as found
    int code = 0;         // SQLite's result code of a failure
    int systemError = 0;  // the errno behind it, when there is one
    QString detail;       // SQLite's own words on a failure
    bool created = false; // a new journal was made
    int migratedFrom = 0; // the version a migration started from; 0 for none
    // What was found wrong before SQLite opened it, in Spanish: the file's permissions, or a
    // -wal file beside it that is another journal's. journalFailureReason gives it.
    QString reason;
    // The -wal file beside the journal is another journal's (its salts are not those the
    // journal recorded): Failed, and neither read nor touched. The program sets it aside
    // (setAsideForeignWal) and opens the journal again without it.
    bool foreignWal = false;
};

// Opens the journal at `path` on `db`: WAL mode, synchronous=NORMAL, a busy timeout of
// `busyTimeoutMs`. A journal of an older version is migrated in one transaction; one of a
// newer version is left as it is. `db` is open only when the result is Ready.
//
// Before SQLite reads anything: a -wal file beside an empty or missing journal is Damaged
// (SQLite would delete it), a file this user may not read (or write, to record) is Failed
// with the reason, and so is a -wal file that is not this journal's (foreignWal). A journal
// this call made is removed again when the opening fails. Opened to record, the journal
// records which -wal file is its own (recordWalGeneration).
JournalOpening openJournal(SqliteDatabase& db, const QString& path, JournalAccess access,
                           int busyTimeoutMs);

// Records in the journal which -wal file is its own: the salts of the one it is written
// through now (journal/wal_file.h), in a row beside the journal's own random number, written
// into that -wal file itself (nothing is written when the row already names it). So the -wal
// file names itself from its first rows on, and once it is checkpointed the journal alone
// names the -wal files that may follow it. Called when the journal is opened to record and
// before every checkpoint.
void recordWalGeneration(SqliteDatabase& db, const QString& journalPath);

// Why a journal could not be opened or written, in Spanish, from SQLite's result code and
// the errno behind it ("el disco está lleno", "la carpeta no admite escritura (Permiso
// denegado)"...). `busyTimeoutMs` is said for a journal locked for too long.
QString journalFailureReason(int code, int systemError, const QString& detail, int busyTimeoutMs);
QString journalFailureReason(const JournalOpening& opening, int busyTimeoutMs);
// What is wrong with a damaged journal, in Spanish, from SQLite's code and words.
QString damageDescription(int code, const QString& sqliteWords);

// The name a damaged journal is set aside under: "historial.sqlite.dañado-AAAAMMDD-HHMMSS"
// at the given local time.
QString damagedJournalName(qint64 utcMs, int utcOffsetMinutes);

// Sets the damaged journal at `path` aside under `damagedJournalName` (its -wal and -shm
// files beside it, under that name with their endings, where SQLite looks for them), never
// replacing a file: when a name is taken, "-2", "-3"... follow it. All of them go, or none.
// Nothing is deleted. Returns the new name (no folder), or "" with `error` set when it could
// not be renamed.
QString setAsideDamagedJournal(const QString& path, qint64 utcMs, int utcOffsetMinutes,
                               QString* error);

// Sets the -wal file (and the -shm file) beside the journal at `path`, another journal's,
// aside as "historial.sqlite.ajeno-AAAAMMDD-HHMMSS-wal" (and "-shm"): the names SQLite looks
// for beside a file "historial.sqlite.ajeno-AAAAMMDD-HHMMSS", should its journal be found.
// Returns that file name (no folder, no ending), or "" with `error` set.
QString setAsideForeignWal(const QString& path, qint64 utcMs, int utcOffsetMinutes, QString* error);

} // namespace trasvelo
