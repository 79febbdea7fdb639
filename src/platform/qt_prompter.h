#pragma once

#include "platform/prompter.h"

class QWidget;

namespace trasvelo {

// Real message boxes, input box and modal dialogs.
class QtPrompter : public Prompter {
  public:
    void setParentWindow(QWidget* parent) { parent_ = parent; }
    MsgAnswer messageBox(const QString& text, MsgButtons buttons, MsgIcon icon) override;
    QString inputBox(const QString& prompt, const QString& defaultText) override;
    void showModal(QDialog& dialog) override;

  private:
    QWidget* parent_ = nullptr;
};

} // namespace trasvelo
