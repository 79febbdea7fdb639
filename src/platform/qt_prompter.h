#pragma once

#include "platform/prompter.h"

#include <QIcon>
#include <QString>

#include <functional>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace trasvelo {

// A message with a zero-width space (U+200B) between the characters of each word wider than
// `widest` pixels (as `widthOf` measures it), and of no other: the box wraps such a word (a
// file name of 250 letters) at its own width, instead of growing as wide as the screen and
// cutting the word there. Characters made of several code units (a letter with its accent
// as two, a surrogate pair) are never split.
QString breakableLongWords(const QString& text, int widest,
                           const std::function<int(QStringView)>& widthOf);

// Real message boxes, input box and modal dialogs.
class QtPrompter : public Prompter {
  public:
    // `windowIcon` is the icon of every message box and input box (the program's own).
    explicit QtPrompter(QIcon windowIcon = {});
    ~QtPrompter() override;
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& defaultText) override;
    void showModal(QDialog& dialog) override;
    // The command runs from the event loop, right after the event that chose it has been
    // answered: a click, a key, or a screen reader's action, whose call returns at once.
    // Commands chosen by one event run in turn, in the order chosen, each after the one
    // before has returned. Until they start, the user's presses (keys, mouse buttons) are
    // held back, as the modal dialog a command opens would hold them back: nothing typed
    // ahead reaches the main window before the command it follows.
    void runCommand(const std::function<void()>& command) override;

  private:
    void runWaiting();

    QIcon windowIcon_;
    QWidget* parent_ = nullptr;
    std::vector<std::function<void()>> waiting_;
    // Filters the user's presses while commands wait; also the context of their turn.
    std::unique_ptr<QObject> hold_;
};

} // namespace trasvelo
