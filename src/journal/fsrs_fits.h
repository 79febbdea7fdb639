#pragma once

#include "journal/sqlite_database.h"

#include <QtGlobal>

#include <array>
#include <optional>

namespace trasvelo {

// The parameters of FSRS-6 fitted to the student's answers, as the journal keeps them: one
// row a fit (trasvelo-temario ajustar, or repaso by itself once the journal has grown), the
// latest being the one the schedule uses (study/student_parameters). The journal knows
// nothing of FSRS: the numbers are the study library's.

// A forecast's score on the answers held out: its mean log loss and RMSE(bins).
struct FitScore {
    double logLoss = 0;
    double rmseBins = 0;
};

struct FsrsFitRecord {
    qint64 id = 0;
    qint64 fittedMs = 0; // UTC, with the local offset of that moment
    int utcOffsetMinutes = 0;
    bool automatic = false; // by repaso, not asked for
    // The answers read: up to the answer of this id (answers are numbered in the order
    // recorded), this many of them, and those learned from.
    qint64 lastAnswer = 0;
    qint64 answers = 0;
    qint64 learned = 0;
    // How far it went: 0 the defaults kept (too few answers), 1 the first four only, 2 all 21
    // (study/fsrs_optimizer's FitStage).
    int stage = 0;
    double guess = 0; // the chance of a blind guess the fit took
    std::array<double, 21> parameters{};
    // Its evaluation: trained on the older answers and scored on these newer ones (0: too few
    // to split, and no scores).
    qint64 testAnswers = 0;
    FitScore defaults;
    FitScore fitted;
    FitScore fittedWithoutGuess;
};

// Records a fit; sets its id. SQLITE_OK or a failure's code (nothing recorded then).
int recordFsrsFit(SqliteDatabase& db, FsrsFitRecord& fit);

// The latest fit recorded; none when there is none, or when its row does not hold 21 finite
// parameters (a row written by hand: the schedule then keeps the defaults). SQLITE_DONE or a
// failure's code.
int latestFsrsFit(SqliteDatabase& db, std::optional<FsrsFitRecord>& out);

} // namespace trasvelo
