#include "platform/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace trasvelo {

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installSpanishQtTexts(QCoreApplication& app, const QString& folder) {
    // Loaded by its exact file name, not by the user's locale: the program speaks Spanish
    // to everybody. No other file stands in for a missing one (no search delimiters), and
    // the translator lives as long as the application.
    auto translator = std::make_unique<QTranslator>(&app);
    if (!translator->load(QStringLiteral("qtbase_es.qm"), folder, QStringLiteral(""),
                          QStringLiteral("")) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator.release();
    return true;
}

} // namespace trasvelo
