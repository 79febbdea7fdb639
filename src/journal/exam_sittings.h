#pragma once

#include "journal/question_identity.h"
#include "journal/sqlite_database.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace trasvelo {

// The mock exams sat in the study window (trasvelo-estudio), as the journal keeps them: the
// paper of each sitting (its topics, the seed of its draw, the penalty of a wrong answer, the
// time allowed, and every question with its texts), and every event of the sitting as it
// happens: each answer given, changed or cleared, each flag, the time used now and then, and
// the hand-in. Each event is a transaction of its own, written when it happens, as a session's
// answer is. docs/history.md describes the tables.

// What an event of a sitting is (exam_events.kind).
enum class SittingEventKind { Answer = 1, Flag = 2, Time = 3, HandedIn = 4 };

// One question of a sitting's paper.
struct SittingQuestionRow {
    int number = 0;                // from 1, in the exam's order
    int topic = 0;                 // its topic, a place in SittingRecord::topics, from 0
    int record = 0;                // its record in that topic, from 1
    QuestionIdentity question = 0; // its identity
    // The question, the right answer, the first wrong one and the second, as the topic held
    // them (without the fields' fill).
    std::array<QString, 4> texts;
};

// One event of a sitting.
struct SittingEventRow {
    SittingEventKind kind = SittingEventKind::Answer;
    int number = 0;            // Answer, Flag: the question, from 1
    std::optional<int> chosen; // Answer: the field chosen (ChosenAnswer); none for a blank
    int position = 0;          // Answer: the place it stood in, 1 to 3; 0 for a blank
    bool flagged = false;      // Flag: on or off
    int handIn = 0;            // HandedIn: how (1 the student, 2 the time up, 3 as it stood)
    qint64 usedMs = 0;         // the exam's time used then
    qint64 onScreenMs = 0;     // Answer: the question's time on screen, in all
    qint64 timeMs = 0;         // when (UTC)
    int utcOffsetMinutes = 0;
};

struct SittingRecord {
    qint64 id = 0;
    qint64 startedMs = 0;
    int utcOffsetMinutes = 0;
    qint64 seed = 0;
    int penaltyNumerator = 1;
    int penaltyDenominator = 2;
    qint64 allowedMs = 0;
    std::vector<QString> topics; // the topic files, without folder, in the order named
    std::vector<SittingQuestionRow> questions;
    std::vector<SittingEventRow> events; // in the order recorded
    // Handed in: its last event says how.
    bool handedIn() const {
        return !events.empty() && events.back().kind == SittingEventKind::HandedIn;
    }
};

// Records a sitting's paper (its topics and questions), in one transaction; sets its id.
// SQLITE_OK or a failure's code (nothing recorded then).
int recordSitting(SqliteDatabase& db, SittingRecord& sitting);

// Records one event of sitting `sitting`, in a transaction of its own. SQLITE_OK or a
// failure's code.
int recordSittingEvent(SqliteDatabase& db, qint64 sitting, const SittingEventRow& event);

// Every sitting, in the order begun, with its paper and its events (up to its hand-in: a
// row after it is passed over); with `unfinishedOnly`, only those not handed in. SQLITE_DONE
// or a failure's code.
int readSittings(SqliteDatabase& db, std::vector<SittingRecord>& out, bool unfinishedOnly = false);

} // namespace trasvelo
