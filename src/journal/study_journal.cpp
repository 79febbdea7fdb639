/*
 * Records study sessions, their answers and changes of question identity in an SQLite journal that
 * is opened when something first has to be written. beginSession writes the session's row;
 * recordAnswer then binds an answer and gives it to writer_, and its result is collected later by
 * settleAnswer, which must run before the statements or the connection are used again. A journal
 * found damaged is set aside, a new one is started and the running session gets a row in it. When
 * writing fails, the session is marked failed, a warning is given, and the lost stretch is
 * normally kept in pending_ until it can be stored as a gap.
 */
#include "journal/study_journal.h"

#include "journal/background_write.h"
#include "journal/journal_upkeep.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace trasvelo {

namespace {

// Answers between two flushes of the -wal file into the journal, besides the one at the
// end of every session.
constexpr int WritesPerCheckpoint = 256;
// A safety net should the upkeep thread never get to it: SQLite's own checkpoint after this
// many pages of the -wal file.
constexpr char AutoCheckpoint[] = "PRAGMA wal_autocheckpoint = 8192";

QString activityName(StudyKind kind) {
    return kind == StudyKind::Repetition ? QStringLiteral("esta repetición")
                                         : QStringLiteral("esta sesión");
}

} // namespace

StudyJournal::StudyJournal(const QString& programFolder) : folder_(programFolder) {}

StudyJournal::~StudyJournal() {
    close();
}

// A null clock goes back to the system clock, so clock_ can be used without a check after this.
void StudyJournal::setClock(JournalClock* clock) {
    clock_ = clock ? clock : &systemClock_;
}

void StudyJournal::setWarningSink(std::function<void(const QString&)> sink) {
    warn_ = std::move(sink);
}

void StudyJournal::disable() {
    // The answer under way is settled while the connection is still there, as closeConnection
    // requires.
    settleAnswer();
    enabled_ = false;
    closeConnection(false);
}

// An empty folder gives the bare file name, which is then relative to the working directory.
QString StudyJournal::path() const {
    QString folder = folder_;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + JournalFileName;
}

void StudyJournal::waitForUpkeep() {
    // Settling comes first because it can itself ask the upkeep for a checkpoint, which the wait
    // then covers.
    settleAnswer();
    if (upkeep_)
        upkeep_->waitUntilIdle();
}

void StudyJournal::warn(const QString& text) {
    if (warn_) {
        warn_(text);
        return;
    }
    const QByteArray line = QStringLiteral("trasvelo: %1\n").arg(text).toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// --- Opening ----------------------------------------------------------------------------

bool StudyJournal::ready() {
    if (!enabled_)
        return false;
    // Damage reported by the upkeep is looked at before the shortcut for an open journal, so the
    // next write goes to a fresh file and not into the damaged one.
    if (open_ && upkeep_ && upkeep_->check() == JournalUpkeep::Check::Damaged)
        return setAsideAndRestart(upkeep_->damage());
    if (open_)
        return true;
    return openNow();
}

// Opens the journal and makes it ready to write, or leaves failure_ and failureCode_ saying why
// not. A foreign -wal file is set aside and the opening tried once more; damage goes to
// setAsideAndRestart, which calls this again after moving the file away.
bool StudyJournal::openNow() {
    JournalOpening o = openJournal(db_, path(), JournalAccess::Record, busyTimeoutMs_);
    QString foreignWal; // the name another journal's -wal file was set aside under
    if (o.foreignWal) {
        QString error;
        foreignWal = setAsideForeignWal(&error);
        if (foreignWal.isEmpty())
            o.reason = QStringLiteral("su archivo -wal es de otro historial, y no se ha podido "
                                      "apartar: %1")
                           .arg(error);
        else
            o = openJournal(db_, path(), JournalAccess::Record, busyTimeoutMs_);
    }
    // Taken from the last attempt; failSession reads it to decide whether a gap may be noted.
    newer_ = o.state == JournalOpening::Newer;
    if (o.state == JournalOpening::Damaged)
        return setAsideAndRestart(o.detail);
    if (o.state != JournalOpening::Ready) {
        failure_ = journalFailureReason(o, busyTimeoutMs_);
        failureCode_ = o.code;
        return false;
    }
    if (!prepareStatements()) {
        // The code and the messages are read before closeConnection, which drops the handle that
        // holds them.
        failureCode_ = db_.errorCode();
        failure_ =
            journalFailureReason(failureCode_, db_.systemError(), db_.errorText(), busyTimeoutMs_);
        closeConnection(false);
        return false;
    }
    open_ = true;
    failure_.clear();
    // A gap already pending is kept and this one is not noted.
    if (!foreignWal.isEmpty() && !pending_) {
        // The journal's own -wal file, had it one, was not there: what it held after the
        // journal's last answer may be missing.
        qint64 last = 0;
        // The latest moment the journal knows of, from answers or session starts. With both tables
        // empty max() is NULL, which queryInt reads as 0, and then no gap is noted.
        db_.queryInt("SELECT max(m) FROM (SELECT max(time_ms) AS m FROM answers "
                     "UNION ALL SELECT max(started_ms) FROM sessions)",
                     last);
        if (last > 0)
            pending_ = Gap{last, QStringLiteral("el archivo -wal junto al historial era de otro "
                                                "historial y se apartó como %1-wal")
                                     .arg(foreignWal)};
    }
    // A journal found here is checked once a run; one just made needs no check.
    const bool check = !checked_ && !o.created;
    // Set for a new journal too, so reopening later from this object asks for no second check.
    checked_ = true;
    // A new upkeep goes with each connection, while writer_ is kept from one connection to the
    // next.
    upkeep_ = std::make_unique<JournalUpkeep>(path(), check);
    if (!writer_)
        writer_ = std::make_unique<BackgroundWrite>();
    return true;
}

bool StudyJournal::prepareStatements() {
    // The result is not looked at: a failure of this setting does not stop the opening.
    db_.exec(AutoCheckpoint);
    struct {
        SqliteStatement* statement;
        const char* sql;
    } const all[] = {
        {&insertAnswer_,
         "INSERT INTO answers(time_ms, utc_offset_min, session, kind, topic, record, question, "
         "chosen, position, answer_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"},
        {&insertSession_, "INSERT INTO sessions(kind, topic, started_ms, utc_offset_min) "
                          "VALUES (?1, ?2, ?3, ?4)"},
        {&endSession_, "UPDATE sessions SET ended_ms = ?1, end_reason = ?2 WHERE id = ?3"},
        {&insertTopic_, "INSERT INTO topics(file_name) VALUES (?1) ON CONFLICT DO NOTHING"},
        {&selectTopic_, "SELECT id FROM topics WHERE file_name = ?1"},
        {&insertChange_, "INSERT INTO identity_changes(time_ms, utc_offset_min, topic, record, "
                         "old_question, new_question) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"},
        {&insertGap_, "INSERT INTO gaps(from_ms, to_ms, utc_offset_min, reason) "
                      "VALUES (?1, ?2, ?3, ?4)"},
    };
    // Stops at the first failure; openNow then calls closeConnection, which frees those already
    // prepared.
    for (const auto& s : all)
        if (db_.prepare(s.sql, *s.statement) != SQLITE_OK)
            return false;
    return true;
}

// Lets go of everything tied to the connection, in order: the upkeep, then the statements, then
// the connection itself, since SQLite can finish closing only when its statements are finalized.
// It also works when nothing is open.
void StudyJournal::closeConnection(bool damaged) {
    // A connection is never closed under the writer: every caller settled the answer first.
    Q_ASSERT(!writer_ || !writer_->pending());
    upkeep_.reset();
    insertAnswer_ = SqliteStatement();
    insertSession_ = SqliteStatement();
    endSession_ = SqliteStatement();
    insertTopic_ = SqliteStatement();
    selectTopic_ = SqliteStatement();
    insertChange_ = SqliteStatement();
    insertGap_ = SqliteStatement();
    // Topic ids belong to one file, so an id remembered from this journal could name another topic
    // in the next.
    cachedTopic_.clear();
    cachedTopicId_ = 0;
    if (damaged && db_.isOpen()) // nothing more goes into a damaged file, not even a checkpoint
        db_.keepOutOfTheFileOnClose();
    db_.close();
    open_ = false;
}

// Moves the damaged journal away, opens a new one, gives the running session a row there and
// stores the gap. On false, failure_ holds the reason for the caller to report.
bool StudyJournal::setAsideAndRestart(const QString& why) {
    // The connection is closed before the file is renamed, and without a checkpoint, so the
    // damaged bytes stay as they are.
    closeConnection(true);
    const qint64 now = clock_->utcMs();
    const int offset = clock_->utcOffsetMinutes(now);
    QString error;
    const QString name = setAsideDamagedJournal(path(), now, offset, &error);
    if (name.isEmpty()) {
        failure_ = QStringLiteral("está dañado (%1) y no se ha podido apartar: %2").arg(why, error);
        failureCode_ = SQLITE_CORRUPT;
        return false;
    }
    warn(QStringLiteral("el historial de estudio %1 está dañado (%2); se ha apartado como %3 y "
                        "se empieza uno nuevo")
             .arg(path(), why, name));
    // Everything before this moment is in the file set aside, a gap already noted too.
    pending_ =
        Gap{0, QStringLiteral("el historial anterior estaba dañado y se apartó como %1").arg(name)};
    if (!openNow())
        return false;
    // A session whose row is not written yet has id 0 and is skipped here: writeSessionRow, which
    // can be the caller, writes it itself, and a row here would be a second one.
    if (current_.active && current_.id != 0) {
        current_.id = 0;
        // False forbids another set-aside, so damage in the new journal ends as a failure and not
        // as a loop. The row keeps the session's original start time.
        if (!writeSessionRow(false))
            return false;
    }
    return writePendingGap(now, offset);
}

QString StudyJournal::setAsideForeignWal(QString* error) {
    const qint64 now = clock_->utcMs();
    // The qualifier is needed because this method's own name hides the free function that does the
    // renaming.
    const QString name =
        trasvelo::setAsideForeignWal(path(), now, clock_->utcOffsetMinutes(now), error);
    // No warning here: openNow puts the error into the reason of the failed opening.
    if (name.isEmpty())
        return name;
    warn(QStringLiteral("el archivo %1-wal no es del historial de estudio %1 (es de otro "
                        "historial); se ha apartado como %2-wal sin leerlo, y el historial "
                        "sigue sin él")
             .arg(path(), name));
    return name;
}

void StudyJournal::close() {
    settleAnswer();
    closeConnection(false);
}

// --- Writing ----------------------------------------------------------------------------

qint64 StudyJournal::topicId(const QString& topic, int* rc) {
    // A cached id leaves *rc untouched, so callers start it at SQLITE_DONE.
    if (topic == cachedTopic_ && cachedTopicId_ != 0)
        return cachedTopicId_;
    // The insert does nothing when the topic is already there, so the id is read with a SELECT:
    // the last inserted rowid would then belong to some earlier row.
    insertTopic_.bind(1, topic);
    if ((*rc = insertTopic_.run()) != SQLITE_DONE)
        return 0;
    selectTopic_.bind(1, topic);
    *rc = selectTopic_.step();
    const qint64 id = *rc == SQLITE_ROW ? selectTopic_.int64(0) : 0;
    // Reset only after the id is read, since the column is no longer available afterwards; it also
    // ends the read the SELECT holds open.
    selectTopic_.reset();
    // The SELECT ended with SQLITE_ROW; it is turned into SQLITE_DONE so that callers have one
    // success code to test.
    if (id != 0) {
        *rc = SQLITE_DONE;
        cachedTopic_ = topic;
        cachedTopicId_ = id;
    }
    return id;
}

// Writes the row of the current session and keeps its id for the answers. With `retry`, damage
// leads to one new journal and one more attempt; without it, the failure is final.
bool StudyJournal::writeSessionRow(bool retry) {
    int rc = SQLITE_DONE;
    const qint64 topic = topicId(current_.topic, &rc);
    if (topic != 0) {
        insertSession_.bind(1, qint64(current_.kind));
        insertSession_.bind(2, topic);
        insertSession_.bind(3, current_.startedMs);
        insertSession_.bind(4, current_.offset);
        rc = insertSession_.run();
    }
    if (rc != SQLITE_DONE) {
        // Damage found by the write itself: set aside, and the row goes into the new one.
        if (isDamage(rc) && retry)
            return setAsideAndRestart(damageDescription(rc, db_.errorText())) &&
                   writeSessionRow(false);
        failure_ = journalFailureReason(rc, db_.systemError(), db_.errorText(), busyTimeoutMs_);
        failureCode_ = rc;
        return false;
    }
    // Read straight after the session's insert, because topicId may have inserted a topic before
    // it and SQLite remembers only the latest rowid.
    current_.id = db_.lastInsertId();
    return true;
}

// Stores the pending gap as ending at nowMs. A failure that began at 1000 and a next recorded
// session starting at 5000 give the row 1000 to 5000.
bool StudyJournal::writePendingGap(qint64 nowMs, int offset) {
    if (!pending_)
        return true;
    // A start of 0 means that the beginning is unknown, as after a damaged journal, and is stored
    // as NULL.
    if (pending_->fromMs != 0)
        insertGap_.bind(1, pending_->fromMs);
    else
        insertGap_.bindNull(1);
    insertGap_.bind(2, nowMs);
    insertGap_.bind(3, offset);
    insertGap_.bind(4, pending_->reason);
    if (insertGap_.run() != SQLITE_DONE)
        return true; // kept for the next time; the session itself is recorded
    pending_.reset();
    return true;
}

// Gives up on the rest of the session: with `failed` set, recordAnswer returns early until
// beginSession makes a new one. `midway` only chooses the wording of the warning, which is given
// once per session. A gap already pending is kept, as it began earlier.
void StudyJournal::failSession(qint64 fromMs, const QString& reason, bool midway) {
    current_.failed = true;
    if (!current_.warned) {
        current_.warned = true;
        warn(midway ? QStringLiteral("desde esta respuesta, las de %1 no se guardan en el "
                                     "historial de estudio %2: %3")
                          .arg(activityName(current_.kind), path(), reason)
                    : QStringLiteral("las respuestas de %1 no se guardan en el historial de "
                                     "estudio %2: %3")
                          .arg(activityName(current_.kind), path(), reason));
    }
    // A newer program's journal is not ours to mark.
    if (!newer_ && !pending_)
        pending_ = Gap{fromMs, reason};
}

void StudyJournal::checkpointNow() {
    // Counted from the request, not from the end of the checkpoint, which the upkeep does on its
    // own.
    writesSinceCheckpoint_ = 0;
    if (upkeep_)
        upkeep_->requestCheckpoint();
}

void StudyJournal::beginSession(StudyKind kind, const QString& topic) {
    // The last answer belongs to the session before, so it is settled while current_ still
    // describes that one.
    settleAnswer();
    if (current_.active)
        endSession(SessionEnd::Left);
    current_ = Session();
    current_.active = true;
    current_.kind = kind;
    current_.topic = topic;
    current_.startedMs = clock_->utcMs();
    current_.offset = clock_->utcOffsetMinutes(current_.startedMs);
    if (!enabled_)
        return;
    // Both steps leave their reason in failure_, and no row is tried when the journal is not
    // ready.
    if (!ready() || !writeSessionRow()) {
        failSession(current_.startedMs, failure_, false);
        return;
    }
    // Only now is the gap over, as this session is the first one recorded after it.
    writePendingGap(current_.startedMs, current_.offset);
}

void StudyJournal::bindAnswer(const AnswerRow& row) {
    insertAnswer_.bind(1, row.timeMs);
    insertAnswer_.bind(2, row.offset);
    // The id is read when binding, not kept in the row, so an answer bound again after a restart
    // points to the session's row in the new journal.
    insertAnswer_.bind(3, current_.id);
    insertAnswer_.bind(4, qint64(current_.kind));
    insertAnswer_.bind(5, cachedTopicId_);
    insertAnswer_.bind(6, row.record);
    insertAnswer_.bind(7, row.question);
    insertAnswer_.bind(8, qint64(row.chosen));
    insertAnswer_.bind(9, row.position);
    // A negative duration is stored as 0: -5 becomes 0, while 1200 stays.
    insertAnswer_.bind(10, qMax<qint64>(0, row.answerMs));
}

void StudyJournal::answerWritten() {
    // With the limit at 256, the 256th answer since the last request asks for a checkpoint and the
    // count starts again at 0.
    if (++writesSinceCheckpoint_ >= WritesPerCheckpoint)
        checkpointNow();
}

// Takes the answer's time, binds it and leaves the write to writer_. Whether it went through is
// not known on return: the next settleAnswer finds out, and a failure shows only then.
void StudyJournal::recordAnswer(int record, QuestionIdentity question, ChosenAnswer chosen,
                                int position, qint64 answerMs) {
    // Settling comes before the checks because it can mark the session failed, and before binding
    // because all answers share insertAnswer_.
    settleAnswer();
    if (!current_.active || current_.failed || !enabled_)
        return;
    AnswerRow row;
    row.timeMs = clock_->utcMs();
    row.offset = clock_->utcOffsetMinutes(row.timeMs);
    row.record = record;
    row.question = question;
    row.chosen = chosen;
    row.position = position;
    row.answerMs = answerMs;
    if (!ready()) {
        failSession(row.timeMs, failure_, true);
        return;
    }
    bindAnswer(row);
    // A copy is kept because settleAnswer may have to bind the same answer again in a new journal.
    writing_ = row;
    writer_->start(insertAnswer_);
}

// Collects the result of the answer handed to writer_, if there is one. A damaged journal is
// replaced and the answer written again; any other failure, or a second one, fails the session
// from that answer's time.
void StudyJournal::settleAnswer() {
    if (!writing_)
        return;
    const AnswerRow row = *writing_;
    writing_.reset();
    int rc = writer_->wait();
    if (rc == SQLITE_DONE) {
        answerWritten();
        return;
    }
    if (isDamage(rc)) {
        // Damage found by the write itself: set aside, and the answer goes into the new one.
        if (!setAsideAndRestart(damageDescription(rc, db_.errorText()))) {
            failSession(row.timeMs, failure_, true);
            return;
        }
        // setAsideAndRestart has renewed the statements and the session id, so the values must be
        // bound afresh.
        bindAnswer(row);
        // Run directly and not through writer_, since its result is needed here. Damage at this
        // point is not retried.
        rc = insertAnswer_.run();
        if (rc == SQLITE_DONE) {
            answerWritten();
            return;
        }
    }
    failSession(row.timeMs,
                journalFailureReason(rc, db_.systemError(), db_.errorText(), busyTimeoutMs_), true);
}

void StudyJournal::endSession(SessionEnd end) {
    // Must come before `active` is cleared: if settling replaces a damaged journal, only an active
    // session gets a row in the new one.
    settleAnswer();
    if (!current_.active)
        return;
    current_.active = false;
    // In these cases there is no row to complete, or the session has already been given up.
    if (!enabled_ || current_.failed || !open_ || current_.id == 0)
        return;
    const qint64 now = clock_->utcMs();
    endSession_.bind(1, now);
    endSession_.bind(2, qint64(end));
    endSession_.bind(3, current_.id);
    const int rc = endSession_.run();
    if (rc != SQLITE_DONE && !current_.warned) {
        current_.warned = true;
        warn(
            QStringLiteral("no se ha guardado el final de %1 en el historial de estudio %2: %3")
                .arg(activityName(current_.kind), path(),
                     journalFailureReason(rc, db_.systemError(), db_.errorText(), busyTimeoutMs_)));
    }
    // Asked for even when the end could not be saved, as earlier answers may still be in the -wal
    // file.
    checkpointNow();
}

// Notes that a record's question now has another identity, so that its history can be followed. A
// failure gives a warning each time but neither fails the running session nor notes a gap.
void StudyJournal::recordIdentityChange(const QString& topic, int record, QuestionIdentity before,
                                        QuestionIdentity after) {
    settleAnswer();
    if (!enabled_ || before == after)
        return;
    // Without a journal there is no history to follow.
    if (!open_ && !QFileInfo::exists(path()))
        return;
    const qint64 now = clock_->utcMs();
    const int offset = clock_->utcOffsetMinutes(now);
    int rc = SQLITE_DONE;
    QString reason;
    if (!ready()) {
        reason = failure_;
    } else {
        // If the topic cannot be stored, rc holds the error of that step and the insert is
        // skipped, so the test below covers both writes.
        const qint64 id = topicId(topic, &rc);
        if (id != 0) {
            insertChange_.bind(1, now);
            insertChange_.bind(2, offset);
            insertChange_.bind(3, id);
            insertChange_.bind(4, record);
            insertChange_.bind(5, before);
            insertChange_.bind(6, after);
            rc = insertChange_.run();
        }
        if (rc == SQLITE_DONE) {
            checkpointNow();
            return;
        }
        reason = journalFailureReason(rc, db_.systemError(), db_.errorText(), busyTimeoutMs_);
    }
    warn(QStringLiteral("no se ha anotado en el historial de estudio %1 el cambio de la pregunta "
                        "%2 de %3: su historia anterior no la seguirá")
             .arg(path(), QString::number(record), topic) +
         QStringLiteral(" (%1)").arg(reason));
}

} // namespace trasvelo
