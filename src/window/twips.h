#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

class QScreen;

namespace trasvelo {

// Positions and sizes of windows and controls are in twips (1/1440 inch); the window
// system works in pixels. 15 twips per pixel at 96 dpi.
class TwipScale {
  public:
    constexpr TwipScale(double twipsPerPixelX = 15.0, double twipsPerPixelY = 15.0)
        : x_(twipsPerPixelX), y_(twipsPerPixelY) {}
    // From the screen's logical dpi.
    static TwipScale forScreen(const QScreen* screen);

    double perPixelX() const { return x_; }
    double perPixelY() const { return y_; }
    int toPxX(double twips) const { return int(std::lround(twips / x_)); }
    int toPxY(double twips) const { return int(std::lround(twips / y_)); }
    double toTwipsX(int px) const { return px * x_; }
    double toTwipsY(int px) const { return px * y_; }

  private:
    double x_;
    double y_;
};

// A place and size in twips, in double precision.
struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QRect toPixels(const TwipScale& s) const {
        return QRect(s.toPxX(left), s.toPxY(top), s.toPxX(width), s.toPxY(height));
    }
    bool operator==(const TwipRect&) const = default;
};

// Where a dialog goes: ((main − own) / xDivisor, (main − own) / yDivisor), from outer
// sizes, measured from the screen's corner without adding the main window's position.
QPointF dialogPlace(double mainWidth, double mainHeight, double ownWidth, double ownHeight,
                    double xDivisor = 2.0, double yDivisor = 2.0);

} // namespace trasvelo
