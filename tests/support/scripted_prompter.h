#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace trasvelo::testing {

// What a scripted user does to a real dialog window while it is shown.
using DialogAction = std::function<void(QDialog&)>;

// The test side of the prompter: a queue of the prompts a test expects, each with the
// user's answer. Dialog windows are shown for real and the script acts on them, so their
// own code runs. An unexpected prompt, or one that differs from what was expected, is
// recorded as a problem and answered harmlessly; nothing ever waits for a person.
class ScriptedPrompter : public Prompter {
  public:
    struct Shown {
        enum Kind { Message, Input, Dialog } kind;
        QString text; // message text, input prompt or dialog object name
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
    };

    // A message box with exactly this text, buttons and icon, answered with `answer`.
    ScriptedPrompter& expectMessage(const QString& text, MsgButtons buttons, MsgIcon icon,
                                    MsgAnswer answer = MsgAnswer::Ok);
    // As expectMessage; `whileShown` runs while the box is up, before it is answered: what
    // another program does while the user reads it.
    ScriptedPrompter& expectMessageWhile(const QString& text, MsgButtons buttons, MsgIcon icon,
                                         MsgAnswer answer, std::function<void()> whileShown);
    ScriptedPrompter& expectInput(const QString& prompt, const QString& answer);
    // A dialog window with this object name; `action` plays the user's part on it.
    ScriptedPrompter& expectDialog(const QString& objectName, DialogAction action);

    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& defaultText) override;
    void showModal(QDialog& dialog) override;
    // Runs the command at once, as a user sees it; while holding, keeps it instead.
    void runCommand(const std::function<void()>& command) override;
    void holdCommands(bool hold) { holding_ = hold; }
    // The commands kept while holding, oldest first, given to the test and forgotten here.
    std::vector<std::function<void()>> takeHeldCommands();

    // Problems so far, plus every expected prompt that was never shown. "" when all is well.
    QString verify() const;
    bool allShown() const { return queue_.empty(); }
    const QList<Shown>& log() const { return log_; }
    void clear();

  private:
    struct Expected {
        Shown::Kind kind;
        QString text;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        MsgAnswer answer = MsgAnswer::Ok;
        QString input;
        DialogAction action;
        std::function<void()> whileShown;
    };
    std::optional<Expected> next(Shown::Kind kind, const QString& text);

    std::deque<Expected> queue_;
    QList<Shown> log_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;
    QStringList problems_;
};

// Types text into a widget key by key, as a keyboard with any layout would: every
// character arrives as a key press carrying its text; a line feed as the Return key.
void typeInto(QWidget* target, const QString& text);

// Ready-made user actions on dialog windows.
namespace user {
DialogAction pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
DialogAction clickButton(const QString& objectName);
DialogAction closeBox();
// Picks an entry of the dialog's list by its text, as a mouse click does.
DialogAction chooseEntry(const QString& text);
// Types into the dialog's focused text field (or the one named), then acts.
DialogAction typeText(const QString& objectName, const QString& text);
// Runs `look` on the open dialog, then `then`.
DialogAction inspect(std::function<void(QDialog&)> look, DialogAction then);
// Runs several actions in order.
DialogAction sequence(QList<DialogAction> actions);
} // namespace user

} // namespace trasvelo::testing
