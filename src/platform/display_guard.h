#pragma once

#include <QString>

namespace trasvelo {

// Held while the application connects to the window system. Qt ends a program that cannot
// reach one (no display, one that does not answer, or a Wayland session without Qt's
// Wayland plugin) with a fatal message in English and an abort; under this guard the
// program says instead, in one Spanish line on the standard error, what is missing, and
// ends with status 1. Qt's other messages of that moment are held back, and passed on once
// the connection is made.
class DisplayGuard {
  public:
    // `program` begins the line said: the executable's name.
    explicit DisplayGuard(const char* program = "trasvelo");
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
    // The connection is made: Qt's messages go where they went before.
    void release();

  private:
    bool held_ = true;
};

// What Qt's messages before its fatal one tell of why no window system could be used.
struct DisplayFindings {
    // Qt found a display named that it could not reach.
    bool connectionRefused = false;
    // Qt looked for its Wayland platform plugin and it is not installed (Debian's qt6-wayland).
    bool waylandPluginMissing = false;
};

// The line said when no window can be opened. `display` and `waylandDisplay` are the
// values of DISPLAY and WAYLAND_DISPLAY; `qtMessage` Qt's own fatal message, for a cause
// that `found` does not tell.
QString noDisplayText(const QString& display, const QString& waylandDisplay,
                      const DisplayFindings& found, const QString& qtMessage);

} // namespace trasvelo
