#pragma once

#include "window/program_dialog.h"

class QLabel;
class QPushButton;

namespace trasvelo {

class Prompter;

// The end dialog: "Fin de las preguntas." beside a no-entry sign. Cancelar, Enter, Esc and
// the close box close it.
class FrmStp : public ProgramDialog {
    Q_OBJECT
  public:
    explicit FrmStp(const DialogContext& context);

    QLabel* CuaStp = nullptr;
    QLabel* Etique = nullptr;
    QPushButton* CmdCel = nullptr;
};

// Shows FrmStp modally and returns once it has closed.
void showFrmStp(Prompter& prompter, const DialogContext& context);

} // namespace trasvelo
