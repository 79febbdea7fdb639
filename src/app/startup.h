#pragma once

#include "window/twips.h"

#include <QString>

namespace trasvelo {

// The main window's outer place and size on a screen, both in twips: 98 % of the width,
// 92 % of the height, centred across and 225 twips above the centre.
TwipRect startupPlacement(double screenWidth, double screenHeight);

// The program folder as RutaApp holds it: trailing spaces removed and the separator added,
// unless it already ends in one.
QString programFolderPath(const QString& folder, QChar separator = QLatin1Char('/'));

} // namespace trasvelo
