#pragma once

#include <QString>

class QCoreApplication;

namespace trasvelo {

// Where Qt keeps its own translations.
QString qtTranslationsFolder();

// Qt's own texts (the right-click menu of the text boxes, standard dialog buttons, Qt's
// dialogs) in Spanish, whatever the user's locale, since the whole program is Spanish.
// They come from Qt's Spanish translation "qtbase_es.qm" in `folder` (Debian package
// qt6-translations-l10n). Returns false, and changes nothing, when it is missing or
// unreadable: Qt then keeps its English texts and the program runs on.
bool installSpanishQtTexts(QCoreApplication& app, const QString& folder = qtTranslationsFolder());

} // namespace trasvelo
