#pragma once

#include "window/program_dialog.h"

#include <functional>

class QLabel;
class QPushButton;

namespace trasvelo {

class Prompter;

// The feedback dialog after an answer: "Enhorabuena, respuesta correcta", or "Lo siento. La
// respuesta correcta es la" and the position of the right answer, in white on red beside
// the program's icon. Cancelar, Enter, Esc and the close box close it.
class FrmMB : public ProgramDialog {
    Q_OBJECT
  public:
    // ErrOAci: 4 for a right answer, 5 for a wrong one. NuPre: the position (1 to 3) of the
    // right answer, shown only after message 5. Both are given before the dialog loads.
    FrmMB(const DialogContext& context, int ErrOAci, int NuPre);

    const int ErrOAci;
    const int NuPre;
    QLabel* EtiEA = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* CmdCC = nullptr;
};

// Shows FrmMB modally and returns once it has closed. `beforeShowing`, when given, runs once
// the dialog has been made and laid out, before it is mapped and before a screen reader
// hears of it.
void showFrmMB(Prompter& prompter, const DialogContext& context, int ErrOAci, int NuPre,
               const std::function<void()>& beforeShowing = {});

} // namespace trasvelo
