/*
 * Fits FSRS to a journal's answers and stores the result, and tells whether such a fit is due.
 * Both functions read through the reader their caller has open, then open a second connection: one
 * to write the fit, the other to look for a session. Failures become a message on `err` in the
 * first and an SQLite code in the second.
 */
#include "companion/journal_fit.h"

#include "companion/command_line.h"
#include "journal/journal_clock.h"
#include "journal/journal_file.h"
#include "journal/journal_reader.h"
#include "study/own_topics.h"
#include "study/student_fit.h"

#include <sqlite3.h>

namespace trasvelo::temario {

using namespace trasvelo::study;

int fitAndRecord(const QString& folder, JournalReader& journal, JournalCheck& check, bool automatic,
                 FsrsFitRecord& fit, QIODevice& err) {
    const QString path = folder + JournalFileName;
    JournalStudent student;
    if (const int rc = readJournalStudent(journal, student); rc != SQLITE_DONE) {
        fail(err, QStringLiteral("no se puede leer el historial %1: %2")
                      .arg(path, journalFailureReason(rc, journal.systemError(),
                                                      journal.errorText(), journal.busyTimeout())));
        return ExitRefused;
    }
    // The slow fit runs before the journal is opened to write, so no write connection is held
    // meanwhile.
    fit = fitJournalStudent(student, fitThreads());
    fit.automatic = automatic;
    SqliteDatabase db;
    if (const QString refusal = study::openJournalToWrite(folder, &check, db); !refusal.isEmpty()) {
        fail(err, refusal);
        return ExitRefused;
    }
    SystemJournalClock clock;
    // Time and offset describe one instant: the offset is asked for that very `fittedMs`.
    fit.fittedMs = clock.utcMs();
    fit.utcOffsetMinutes = clock.utcOffsetMinutes(fit.fittedMs);
    if (const int rc = recordFsrsFit(db, fit); rc != SQLITE_OK) {
        fail(err, QStringLiteral("no se puede anotar en el historial %1 el ajuste: %2; no se ha "
                                 "escrito nada")
                      .arg(path, journalFailureReason(rc, db.systemError(), db.errorText(),
                                                      journal.busyTimeout())));
        return ExitRefused;
    }
    return ExitOk;
}

int refitNow(const QString& folder, JournalReader& journal,
             const std::optional<FsrsFitRecord>& last, bool& now) {
    now = false;
    qint64 answers = 0;
    if (const int rc = journal.lastAnswerId(answers); rc != SQLITE_OK)
        return rc;
    // Not due is a success with `now` still false, and spares opening the second connection.
    if (!refitDue(last, answers))
        return SQLITE_DONE;
    SqliteDatabase db;
    const JournalOpening opening =
        openJournal(db, folder + JournalFileName, JournalAccess::Read, journal.busyTimeout());
    // Code 0 is SQLITE_OK, which would hide the failure, so SQLITE_CANTOPEN replaces it.
    if (opening.state != JournalOpening::Ready)
        return opening.code ? opening.code : SQLITE_CANTOPEN;
    bool inSession = false;
    if (const int rc = study::programInSession(db, inSession); rc != SQLITE_DONE)
        return rc;
    now = !inSession;
    return SQLITE_DONE;
}

} // namespace trasvelo::temario
