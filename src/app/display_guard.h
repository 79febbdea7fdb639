#pragma once

#include <QString>

namespace trasvelo {

// Held while the application connects to the window system. Qt ends a program that cannot
// reach one (no display, or one that does not answer) with a fatal message in English and
// an abort; under this guard the program says instead, in one Spanish line on the standard
// error, that there is no graphical display, and ends with status 1. Qt's other messages
// of that moment are held back, and passed on once the connection is made.
class DisplayGuard {
  public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
    // The connection is made: Qt's messages go where they went before.
    void release();

  private:
    bool held_ = true;
};

// The line said when no window can be opened. `display` and `waylandDisplay` are the
// values of DISPLAY and WAYLAND_DISPLAY; `connectionRefused` whether Qt found a display
// named that it could not reach; `qtMessage` Qt's own fatal message, for any other cause.
QString noDisplayText(const QString& display, const QString& waylandDisplay, bool connectionRefused,
                      const QString& qtMessage);

} // namespace trasvelo
