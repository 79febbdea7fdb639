#pragma once

#include "journal/journal_reader.h"
#include "journal/written_topics.h"
#include "study/exam_score.h"

#include <QString>

#include <optional>
#include <vector>

namespace trasvelo::study {

// The scores of the mock exams the journal remembers: those trasvelo-temario simulacro wrote,
// each from the student's question sessions on it, and those sat in the study window, each
// from its own sitting.

// One session on a mock exam: its questions answered right, wrong and not reached.
struct ExamAttempt {
    qint64 session = 0;
    qint64 startedMs = 0;
    int utcOffsetMinutes = 0;
    int right = 0;
    int wrong = 0;
    int blank = 0;
    int hundredths = 0; // the score, of 1000
};

struct ExamScores {
    // The exam written; for one sat in the study window, its paper as the companion would have
    // written it (no file name; written when the sitting began).
    WrittenTopic exam;
    std::vector<ExamAttempt> attempts; // in the order taken
    // Sat in the study window: the sitting (the attempt's session too), its time allowed and
    // used. 0 for an exam written by trasvelo-temario simulacro.
    qint64 sitting = 0;
    qint64 allowedMs = 0;
    qint64 usedMs = 0;
};

// Every mock exam, in the order of time: those written, and those sat in the study window and
// handed in (each with its one attempt, corrected from its answers as its correction was, a
// question left blank or never answered blank). An attempt at a written exam is a question session
// (not a repetition) on the exam's topic file, begun after the exam was written and before
// the companion wrote that file again, with at least one answer to one of the exam's
// questions: an answer counts for the question of its record when it is that question (its
// identity followed through editing), the first one only; the exam's other questions are
// blank. With `sinceDay`, only the attempts from that day on (the student's day).
// SQLITE_DONE or SQLite's code of a failure.
int examScores(JournalReader& reader, std::optional<qint64> sinceDay, std::vector<ExamScores>& out);

// The penalty of an exam as it was recorded.
Penalty penaltyOf(const WrittenTopic& exam);

} // namespace trasvelo::study
