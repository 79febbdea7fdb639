#pragma once

#include "journal/fsrs_fits.h"
#include "journal/journal_reader.h"
#include "study/study_answers.h"

#include <QtGlobal>

#include <optional>

namespace trasvelo::study {

// FSRS fitted to the answers of the student's journal (FsrsOptimizer, evaluateFit), as
// trasvelo-temario ajustar fits it and repaso again by itself once the journal has grown.

// The journal's answers as the fit reads them.
struct JournalStudent {
    StudentAnswers answers;
    qint64 lastAnswer = 0; // the id of the last answer read
    qint64 count = 0;      // the answers read
};

// Every answer of the journal, sessions and repetitions alike, each question followed through
// the changes of identity that editing recorded (as the review follows it), its answers in
// the order recorded, the days between two of them counted in study days (study/calendar: a
// day backwards across time zones counts none, as the review counts it). Read in one read
// transaction of `journal`. SQLITE_DONE or SQLite's code of a failure.
int readJournalStudent(JournalReader& journal, JournalStudent& out);

// Fits FSRS-6 with the guess of three answers (p = 1/3 + 2/3 R) to the student's answers and
// evaluates it on fsrs-rs's time-series split (the defaults, the fit, and a fit without the
// guess): the record the journal keeps, but for its moment and whether it was asked for.
// `threads` run the descent; the result does not depend on them.
FsrsFitRecord fitJournalStudent(const JournalStudent& student, int threads);

// The share by which the journal's answers must have grown since the last fit for repaso to
// fit again by itself (measured in docs/history.md: refitting sooner changes the forecast
// of the next answers by less than the spread of one fit).
constexpr double RefitGrowth = 0.10;
// Whether repaso should fit again, the journal holding `answersNow` answers: grown by
// RefitGrowth since the last fit, or never fitted; and never while it holds fewer answers
// than a fit needs to learn from (FitSettings::minimumForInitialStabilities), since those
// keep the defaults whatever they are.
bool refitDue(const std::optional<FsrsFitRecord>& last, qint64 answersNow);

// The threads a fit takes on this machine: its cores, at most 8.
int fitThreads();

} // namespace trasvelo::study
