#pragma once

#include "window/program_dialog.h"

#include <QRect>
#include <QSize>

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

// The places and sizes of the dialog's controls and its client size, in pixels, for a prompt
// that needs `promptHeight` pixels at the label's width: those of the design, unless the
// prompt needs more height than its label has (a larger or wider font than the design's,
// or a scale that rounds it short), when the label is made as much taller as it needs and
// everything below it moves down by as much, the dialog growing with it. Nothing else
// changes: the label's width, the other sizes and the gaps between the controls.
struct NameDialogLayout {
    QRect Etiq;
    QRect CuaT;
    QRect CmdAcep;
    QRect CmdCanc;
    QSize client;
};
NameDialogLayout nameDialogLayout(const TwipScale& scale, int promptHeight);

// Shows a new FrmImpBox modally; returns NomTem as the dialog left it.
QString askTopicName(Prompter& prompter, const DialogContext& context, ModArch& arch);

} // namespace trasvelo
