#pragma once

#include <QString>

#include <functional>

class QDialog;

namespace trasvelo {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Critical, Question, Information };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Everything that waits for the user goes through here: message boxes (always titled
// "TRASVELO"), the input box, showing one of the program's dialog windows modally, and the
// commands of the main window's menu entries and buttons, which may do any of these.
// The Qt implementation shows real windows; tests script the user's answers.
class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) = 0;
    // Returns the text typed, or "" when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& defaultText) = 0;
    // Shows the dialog modally and returns once it has closed.
    virtual void showModal(QDialog& dialog) = 0;
    // Runs the command of a menu entry or button that was just chosen. Where waiting for the
    // user runs an event loop inside the call (Qt's modal dialogs), the command must not run
    // inside whatever chose it: a screen reader's action over D-Bus would get no answer until
    // the dialog closed. Here, where nothing waits, it runs at once.
    virtual void runCommand(const std::function<void()>& command) { command(); }
};

} // namespace trasvelo
