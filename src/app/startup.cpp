#include "app/startup.h"

namespace trasvelo {

TwipRect startupPlacement(double screenWidth, double screenHeight) {
    TwipRect r;
    r.width = 0.98 * screenWidth;
    r.height = 0.92 * screenHeight;
    r.left = (screenWidth - r.width) / 2;
    r.top = (screenHeight - r.height) / 2 - 225;
    return r;
}

QString programFolderPath(const QString& folder, QChar separator) {
    if (folder.endsWith(separator))
        return folder;
    QString trimmed = folder;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (trimmed.endsWith(separator))
        return trimmed;
    return trimmed + separator;
}

} // namespace trasvelo
