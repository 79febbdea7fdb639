#pragma once

#include "window/program_dialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace trasvelo {

class ModArch;

// The topic chooser: lists the topic files of the program folder. Choosing an entry, by
// mouse or arrow key, leaves its name in NomTem and closes at once; Cancelar, Enter (the
// focus starts on it), Esc and the close box leave NomTem as it was (""). Control with an
// arrow moves through the list without choosing, and the space bar chooses.
class FrmCuadroLista : public ProgramDialog {
    Q_OBJECT
  public:
    FrmCuadroLista(const DialogContext& context, ModArch& arch);

    QLabel* Label1 = nullptr;
    QListWidget* CuadList = nullptr;
    QPushButton* CmdCl = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void choose();
    // The row a Control+key moves the cursor to, or -1 for a key that moves nothing.
    int rowAfterMove(int key) const;
    ModArch& arch_;
};

// Sets NomTem to "", shows the chooser modally, and returns NomTem as it then stands.
class Prompter;
QString chooseTopic(Prompter& prompter, const DialogContext& context, ModArch& arch);

} // namespace trasvelo
