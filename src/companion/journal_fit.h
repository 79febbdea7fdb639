#pragma once

#include "journal/fsrs_fits.h"

#include <QIODevice>
#include <QString>

#include <optional>

namespace trasvelo {
class JournalCheck;
class JournalReader;
} // namespace trasvelo

namespace trasvelo::temario {

// FSRS fitted to the answers of a folder's journal and recorded in it (study/student_fit,
// journal/fsrs_fits): by ajustar, and by repaso itself once the journal has grown.

// Reads every answer of the journal open on `journal` (the journal of `folder`), fits FSRS
// to them and evaluates the fit, and records it in the journal once `check` finds the
// journal whole (openJournalToWrite). ExitOk with `fit` set (its id and moment too), or
// ExitRefused after saying why on `err`: nothing recorded then.
int fitAndRecord(const QString& folder, JournalReader& journal, JournalCheck& check, bool automatic,
                 FsrsFitRecord& fit, QIODevice& err);

// Whether repaso fits again by itself now (`now`): the journal open on `journal` has grown
// by study::RefitGrowth since `last` (refitDue), and Trasvelo has no session open (the fit
// of a large journal takes the processor for a few seconds, and a session's answers never
// wait for it; a later repaso fits). SQLITE_DONE or a failure's code.
int refitNow(const QString& folder, JournalReader& journal,
             const std::optional<FsrsFitRecord>& last, bool& now);

} // namespace trasvelo::temario
