#pragma once

#include "study_app/desk_services.h"

#include <QString>

namespace trasvelo::estudio {

// After a review topic was written (`written`, its file name): Trasvelo started with the
// session of that topic, or, while a copy of it runs already, where to find the topic there.
// What happened, in a sentence for the window.
QString openSessionOn(ProgramLauncher& programs, const QString& written);

} // namespace trasvelo::estudio
