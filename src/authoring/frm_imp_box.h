#pragma once

#include "window/program_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace trasvelo {

class ModArch;
class Prompter;

// The topic-name dialog of topic creation. Its answer goes back in NomTem: Aceptar (the
// default button, so Enter) leaves the text of CuaT as typed; Cancelar, Esc and the close
// box leave "".
class FrmImpBox : public ProgramDialog {
    Q_OBJECT
  public:
    FrmImpBox(const DialogContext& context, ModArch& arch);

    QLabel* Etiq = nullptr;
    QLineEdit* CuaT = nullptr;
    QPushButton* CmdAcep = nullptr;
    QPushButton* CmdCanc = nullptr;

    // Every way out other than Aceptar passes here (Cancelar, Esc, the close box).
    void reject() override;

  private:
    void CmdAcepClick();
    ModArch& arch_;
};

// Shows a new FrmImpBox modally; returns NomTem as the dialog left it.
QString askTopicName(Prompter& prompter, const DialogContext& context, ModArch& arch);

} // namespace trasvelo
