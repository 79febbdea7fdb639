#pragma once

#include "platform/prompter.h"

#include <QIcon>

class QWidget;

namespace trasvelo {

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
