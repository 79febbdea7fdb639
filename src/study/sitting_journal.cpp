/*
 * Moves mock exam sittings between the forms used while sitting them and the rows of the journal.
 * Reading rebuilds the paper and its events from the rows. Recording goes through
 * JournalSittingRecorder: open() comes first, started() supplies the paper, and record() queues
 * each event before writeKept() tries to store what is pending. A passing obstacle leaves the
 * queue for the next call, while other errors close the journal and end recording for that
 * sitting.
 */
#include "study/sitting_journal.h"

#include <sqlite3.h>

#include <utility>

namespace trasvelo::study {

namespace {

// Questions count from 0 in events and from 1 in rows, so question 4 is stored as number 5. The
// kinds are converted by their numeric value, so both enumerations must keep the same numbers or
// stored events would change meaning.
SittingEventRow rowOf(const SittingEvent& e) {
    SittingEventRow r;
    r.kind = SittingEventKind(int(e.kind));
    r.number = e.question + 1;
    if (e.chosen)
        r.chosen = int(*e.chosen);
    r.position = e.chosen ? e.position : 0;
    r.flagged = e.flagged;
    r.handIn = int(e.handIn);
    r.usedMs = e.usedMs;
    r.onScreenMs = e.onScreenMs;
    r.timeMs = e.utcMs;
    r.utcOffsetMinutes = e.utcOffsetMinutes;
    return r;
}

// Undoes rowOf, field by field; a field added to one needs its counterpart in the other, or it is
// lost on reading back.
SittingEvent eventOf(const SittingEventRow& r) {
    SittingEvent e;
    e.kind = SittingEvent::Kind(int(r.kind));
    e.question = r.number - 1;
    if (r.chosen)
        e.chosen = ChosenAnswer(*r.chosen);
    e.position = r.position;
    e.flagged = r.flagged;
    e.handIn = HandIn(r.handIn);
    e.usedMs = r.usedMs;
    e.onScreenMs = r.onScreenMs;
    e.utcMs = r.timeMs;
    e.utcOffsetMinutes = r.utcOffsetMinutes;
    return e;
}

} // namespace

SittingRecord sittingRecordOf(const ExamPaper& paper) {
    SittingRecord r;
    r.seed = qint64(paper.seed);
    r.penaltyNumerator = paper.penalty.numerator;
    r.penaltyDenominator = paper.penalty.denominator;
    r.allowedMs = paper.allowedMs;
    r.topics = paper.topics;
    // Rows are numbered from 1 in the paper's order. The texts go in as the question followed by
    // its three answers, the order in which paperOf reads them.
    int number = 0;
    for (const ExamQuestion& q : paper.questions)
        r.questions.push_back({++number,
                               q.topic,
                               q.record,
                               q.identity,
                               {q.text, q.fields[0], q.fields[1], q.fields[2]}});
    return r;
}

// The questions come out in the order of the rows, without looking at their numbers. The start
// time and the events are not part of a paper; recordedSittings takes them from the record itself.
ExamPaper paperOf(const SittingRecord& r) {
    ExamPaper paper;
    paper.topics = r.topics;
    paper.seed = quint64(r.seed);
    paper.penalty = {r.penaltyNumerator, r.penaltyDenominator};
    paper.allowedMs = r.allowedMs;
    for (const SittingQuestionRow& row : r.questions) {
        ExamQuestion q;
        q.topic = row.topic;
        q.record = row.record;
        q.identity = row.question;
        q.text = row.texts[0];
        q.fields = {row.texts[1], row.texts[2], row.texts[3]};
        paper.questions.push_back(std::move(q));
    }
    return paper;
}

int recordedSittings(JournalReader& reader, std::vector<RecordedSitting>& out,
                     bool unfinishedOnly) {
    std::vector<SittingRecord> records;
    const int rc = reader.sittings(records, unfinishedOnly);
    // SQLITE_DONE is the success value here, not SQLITE_OK. On another code `out` is left as it
    // was.
    if (rc != SQLITE_DONE)
        return rc;
    for (const SittingRecord& r : records) {
        RecordedSitting s;
        s.id = r.id;
        s.startedMs = r.startedMs;
        s.utcOffsetMinutes = r.utcOffsetMinutes;
        s.paper = paperOf(r);
        for (const SittingEventRow& e : r.events)
            s.events.push_back(eventOf(e));
        s.handedIn = r.handedIn();
        out.push_back(std::move(s));
    }
    return SQLITE_DONE;
}

QString readRecordedSittings(const QString& folder, std::vector<RecordedSitting>& out,
                             bool unfinishedOnly) {
    JournalReader reader;
    const JournalOpening opening = reader.open(folder + JournalFileName);
    // A journal that does not exist yet means no sittings, which is not an error.
    if (opening.state == JournalOpening::Missing)
        return {};
    if (opening.state != JournalOpening::Ready)
        return journalFailureReason(opening, reader.busyTimeout());
    int rc = reader.beginRead();
    // beginRead succeeds with SQLITE_OK and the reading with SQLITE_DONE, so the one test against
    // SQLITE_DONE below catches a failure of either.
    if (rc == SQLITE_OK)
        rc = recordedSittings(reader, out, unfinishedOnly);
    // Taken before endRead, because a later SQLite call can replace the connection's error text.
    const QString error = reader.errorText();
    reader.endRead();
    if (rc != SQLITE_DONE)
        return journalFailureReason(rc, reader.systemError(), error, reader.busyTimeout());
    return {};
}

JournalSittingRecorder::JournalSittingRecorder(QString folder) : folder_(std::move(folder)) {}

QString JournalSittingRecorder::open() {
    // A repeated call does not open the journal again: it returns the current failure, or an empty
    // string when there is none.
    if (open_ || !failure_.isEmpty())
        return failure_;
    const QString path = folder_ + JournalFileName;
    const JournalOpening opening = openJournal(db_, path, JournalAccess::Record, BusyTimeoutMs);
    if (opening.state != JournalOpening::Ready) {
        failure_ = QStringLiteral("este simulacro no se guarda en el historial %1: %2")
                       .arg(path, journalFailureReason(opening, BusyTimeoutMs));
        return failure_;
    }
    // A damaged journal keeps its bytes for the program to set aside as they are.
    QString damage;
    const int rc = quickCheck(db_, damage);
    // The check can fail in two ways: it could not run, which shows in the code, or it ran and
    // found damage, which shows in the text. Only damage asks for the file to be left untouched,
    // and that must be requested before close().
    if (rc != SQLITE_OK || !damage.isEmpty()) {
        if (!damage.isEmpty())
            db_.keepOutOfTheFileOnClose();
        failure_ = damage.isEmpty()
                       ? QStringLiteral("este simulacro no se guarda en el historial %1: %2")
                             .arg(path, journalFailureReason(rc, db_.systemError(), db_.errorText(),
                                                             BusyTimeoutMs))
                       : QStringLiteral("el historial %1 está dañado (%2): Trasvelo lo apartará "
                                        "en su próxima sesión y empezará otro; este simulacro "
                                        "no se guarda en él")
                             .arg(path, damage);
        db_.close();
        return failure_;
    }
    open_ = true;
    return {};
}

void JournalSittingRecorder::started(const ExamPaper& paper, qint64 utcMs, int utcOffsetMinutes) {
    if (!open_)
        return;
    // The record stays in start_ until it has been written, so a busy journal at the start does
    // not lose the sitting.
    start_ = sittingRecordOf(paper);
    start_->startedMs = utcMs;
    start_->utcOffsetMinutes = utcOffsetMinutes;
    writeKept();
}

void JournalSittingRecorder::record(const SittingEvent& event) {
    // An event needs a sitting to belong to: one already stored, with its id in sitting_, or one
    // still waiting in start_.
    if (!open_ || (sitting_ == 0 && !start_))
        return;
    kept_.push_back(event);
    const bool handIn = event.kind == SittingEvent::Kind::HandedIn;
    writeKept();
    // The hand-in waits a little longer: a sitting left without it is offered again.
    for (int tries = 1; handIn && open_ && tries < HandInTries; ++tries)
        writeKept();
    // Still being open means that the hand-in was not stored, since success and lasting errors
    // both close the journal.
    if (handIn && open_)
        fail(SQLITE_BUSY, QStringLiteral("la ventana ofrecerá de nuevo este simulacro al "
                                         "abrirse, porque su entrega no ha llegado al historial"));
}

void JournalSittingRecorder::writeKept() {
    // The sitting goes before its events because they are stored under its id. The copy receives
    // that id, and start_ remains unchanged for another try if the write fails.
    if (start_) {
        SittingRecord r = *start_;
        if (const int rc = recordSitting(db_, r); rc != SQLITE_OK)
            return heldUp(rc, QStringLiteral("este simulacro no se guarda en el historial"), false);
        sitting_ = r.id;
        start_.reset();
    }
    while (!kept_.empty()) {
        const bool handIn = kept_.front().kind == SittingEvent::Kind::HandedIn;
        if (const int rc = recordSittingEvent(db_, sitting_, rowOf(kept_.front())); rc != SQLITE_OK)
            return heldUp(rc,
                          QStringLiteral("desde esta respuesta, el simulacro no se guarda en el "
                                         "historial"),
                          handIn);
        // An event leaves the queue only after it is stored. A failure therefore keeps it at the
        // front, and later events cannot overtake it.
        kept_.pop_front();
        if (handIn)
            return close();
    }
    if (waiting_) { // all written now
        waiting_ = false;
        failure_.clear();
    }
}

void JournalSittingRecorder::heldUp(int code, const QString& what, bool handingIn) {
    // SQLite keeps the primary code in the low byte of an extended one: 517, a form of busy, gives
    // 5, which is SQLITE_BUSY. Without the mask such codes would end the recording.
    const int primary = code & 0xff;
    const bool later = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL;
    if (!later)
        return fail(code, what);
    if (handingIn || waiting_)
        return; // tried again by the caller, or said already
    // Set on the first delay so that further ones stay silent until the queue has been emptied.
    waiting_ = true;
    failure_ =
        QStringLiteral("esta respuesta aún no está en el historial %1 (%2): se guarda con "
                       "la siguiente")
            .arg(folder_ + JournalFileName,
                 journalFailureReason(code, db_.systemError(), db_.errorText(), BusyTimeoutMs));
    if (onFailure_)
        onFailure_(failure_);
}

void JournalSittingRecorder::fail(int code, const QString& what) {
    const QString path = folder_ + JournalFileName;
    if (isDamage(code)) {
        db_.keepOutOfTheFileOnClose();
        failure_ = QStringLiteral("%1 %2: está dañado (%3); Trasvelo lo apartará en su próxima "
                                  "sesión y empezará otro")
                       .arg(what, path, damageDescription(code, db_.errorText()));
    } else {
        failure_ =
            QStringLiteral("%1 %2: %3")
                .arg(what, path,
                     journalFailureReason(code, db_.systemError(), db_.errorText(), BusyTimeoutMs));
    }
    // The message is built before this because it reads the error from the connection. The
    // callback runs after it, so it finds the recorder already closed.
    close();
    if (onFailure_)
        onFailure_(failure_);
}

void JournalSittingRecorder::close() {
    db_.close();
    open_ = false;
}

} // namespace trasvelo::study
