/*
 * Converts a screen's logical dpi into twips per pixel, and works out a dialog's offset from outer
 * sizes.
 */
#include "window/twips.h"

#include <QScreen>

namespace trasvelo {

TwipScale TwipScale::forScreen(const QScreen* screen) {
    if (!screen)
        return {};
    const double dx = screen->logicalDotsPerInchX();
    const double dy = screen->logicalDotsPerInchY();
    // At 120 dpi this gives 12; a zero or negative dpi falls back to 15 on its own axis.
    return TwipScale(dx > 0 ? 1440.0 / dx : 15.0, dy > 0 ? 1440.0 / dy : 15.0);
}

QPointF dialogPlace(double mainWidth, double mainHeight, double ownWidth, double ownHeight,
                    double xDivisor, double yDivisor) {
    return QPointF((mainWidth - ownWidth) / xDivisor, (mainHeight - ownHeight) / yDivisor);
}

} // namespace trasvelo
