#include "study/student_parameters.h"

#include "study/parameter_bounds.h"

#include <sqlite3.h>

namespace trasvelo::study {

int studentParameters(JournalReader* journal, StudentParameters& out) {
    out = StudentParameters();
    if (!journal)
        return SQLITE_DONE;
    if (const int rc = journal->latestFsrsFit(out.fit); rc != SQLITE_DONE)
        return rc;
    if (out.fitted()) {
        out.parameters = out.fit->parameters;
        // A row written by hand may hold anything; the scheduler's formulas need the bounds.
        clipToBounds(out.parameters);
    }
    return SQLITE_DONE;
}

} // namespace trasvelo::study
