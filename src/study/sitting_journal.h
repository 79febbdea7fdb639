#pragma once

#include "journal/exam_sittings.h"
#include "journal/journal_reader.h"
#include "journal/sqlite_database.h"
#include "study/exam_sitting.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace trasvelo::study {

// The mock exams of the study window in the study journal of the program folder: every event
// of a sitting written as it happens (journal/exam_sittings.h), and the sittings read back, to
// be taken up again after a window that was killed, corrected again, and scored.

// A sitting as the journal has it.
struct RecordedSitting {
    qint64 id = 0;
    qint64 startedMs = 0;
    int utcOffsetMinutes = 0;
    ExamPaper paper;                  // its questions' explanations are not kept there
    std::vector<SittingEvent> events; // in the order recorded, up to the hand-in
    bool handedIn = false;
};

// The sittings of the journal open on `reader`, in the order begun; with `unfinishedOnly`,
// those not handed in. SQLITE_DONE or a failure's code.
int recordedSittings(JournalReader& reader, std::vector<RecordedSitting>& out,
                     bool unfinishedOnly = false);

// The sittings of the journal of `folder` (ending in the separator), as recordedSittings
// gives them. "" or why the journal cannot be read; none when there is no journal yet.
QString readRecordedSittings(const QString& folder, std::vector<RecordedSitting>& out,
                             bool unfinishedOnly = false);

// What the journal keeps of a paper, and the paper again from it.
SittingRecord sittingRecordOf(const ExamPaper& paper);
ExamPaper paperOf(const SittingRecord& record);

// A sitting's events into the journal of a folder, each in a transaction of its own when it
// happens, as a session's answer is: a window killed keeps every event it recorded. A write
// another program holds up for longer than the wait, or one a full disk refuses, is kept and
// written before the next event (the hand-in tries a few times more), so that a sitting handed
// in is never left in the journal as one to take up again; that is said once, in Spanish. A
// journal that cannot be written at all (or is damaged) is said once, and the sitting is
// recorded no further: the exam goes on, its correction too.
class JournalSittingRecorder : public SittingRecorder {
  public:
    // How long a write waits for a journal another program holds (the program's own wait).
    static constexpr int BusyTimeoutMs = 1000;

    explicit JournalSittingRecorder(QString folder);

    // Opens the journal to record, as the program opens it (made when missing, an older one
    // migrated), then checks it whole before the sitting's first row (a damaged journal gets
    // no row of it: the program sets it aside at its next session). "" or why the sitting
    // cannot be recorded; failure() says it too.
    QString open();
    // The events from now on belong to the sitting `id`, recorded before and taken up again.
    void continueSitting(qint64 id) { sitting_ = id; }
    qint64 sitting() const { return sitting_; }

    void started(const ExamPaper& paper, qint64 utcMs, int utcOffsetMinutes) override;
    void record(const SittingEvent& event) override;

    // Why the sitting is not (or no longer, or not yet wholly) recorded; "" while it is.
    const QString& failure() const { return failure_; }
    // Told once, when the sitting stops being recorded.
    void setFailureHandler(std::function<void(const QString&)> handler) {
        onFailure_ = std::move(handler);
    }
    // Done for now (the hand-in does it too): the connection closed, so that SQLite moves the
    // -wal file into the journal when no other program has it open.
    void close();

    // How many tries a hand-in held up by another program gets before it is given up.
    static constexpr int HandInTries = 3;

  private:
    // Writes the sitting's row and the events kept, in order, while the journal takes them.
    void writeKept();
    // A write that did not go through: kept for later when it may (`what` says what is lost
    // when it may not).
    void heldUp(int code, const QString& what, bool handingIn);
    void fail(int code, const QString& what);

    QString folder_;
    SqliteDatabase db_;
    bool open_ = false;
    qint64 sitting_ = 0;
    std::optional<SittingRecord> start_; // the sitting's row, not written yet
    std::deque<SittingEvent> kept_;      // events not written yet, in order
    bool waiting_ = false;               // some are kept, and that has been said
    QString failure_;
    std::function<void(const QString&)> onFailure_;
};

} // namespace trasvelo::study
