#pragma once

#include "platform/prompter.h"

#include <QIcon>
#include <QString>

#include <functional>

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
    explicit QtPrompter(QIcon windowIcon = {}) : windowIcon_(std::move(windowIcon)) {}
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& defaultText) override;
    void showModal(QDialog& dialog) override;

  private:
    QIcon windowIcon_;
    QWidget* parent_ = nullptr;
};

} // namespace trasvelo
