#pragma once

#include <QString>

class QDialog;

namespace trasvelo {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Critical, Question, Information };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Everything that waits for the user goes through here: message boxes (always titled
// "TRASVELO"), the input box, and showing one of the program's dialog windows modally.
// The Qt implementation shows real windows; tests script the user's answers.
class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) = 0;
    // Returns the text typed, or "" when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& defaultText) = 0;
    // Shows the dialog modally and returns once it has closed.
    virtual void showModal(QDialog& dialog) = 0;
};

} // namespace trasvelo
