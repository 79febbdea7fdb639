#pragma once

#include "journal/fsrs_fits.h"
#include "journal/journal_reader.h"
#include "study/fsrs.h"

#include <optional>

namespace trasvelo::study {

// The FSRS parameters the student's schedule uses now, and the fit they come from.
struct StudentParameters {
    Fsrs::Parameters parameters = Fsrs::DefaultParameters;
    // The journal's latest fit (none: never fitted). The parameters are its own when it
    // fitted some of them (the first four, or all 21); a fit on too few answers keeps the
    // defaults.
    std::optional<FsrsFitRecord> fit;
    bool fitted() const { return fit && fit->stage > 0; }
};

// Which FSRS parameters the student's schedule uses now: those of the journal's latest fit
// (trasvelo-temario ajustar, or repaso by itself), when it fitted some, else FSRS-6's
// published defaults; kept within fsrs-rs's bounds. Whatever schedules or forecasts for the
// student (today's review, the report, the score to expect) takes them from here. `journal`
// is open, or nullptr when there is no journal yet (the defaults). SQLITE_DONE or SQLite's
// code of a failure to read.
int studentParameters(JournalReader* journal, StudentParameters& out);

} // namespace trasvelo::study
