#pragma once

#include "help/accessories.h"
#include "platform/help_viewer.h"

#include <QString>

class QWidget;

namespace trasvelo {

class FrmPr;

// The help context that CmdHlp asks for in a work mode; 1 for a mode it does not know.
int helpContextForMode(int modo);

// The text shown when the help viewer cannot be started at all.
extern const char* const kHelpViewerMissing;
// The texts shown when a help file is missing or broken; %1 is the file's path.
extern const char* const kHelpFileMissing;
extern const char* const kHelpFileBroken;
// The viewer's own copy of the help cannot be made: %1 the folder, %2 the system's reason.
extern const char* const kHelpUserCopy;

// The commands of the menu "Ayuda", the button CmdHlp, the F1 key and the calculator:
// the main window's help (contents, keyword search, context pages through its help
// context), the calculator, the questionnaire and the About box. None of them changes the
// window's mode or a session. A help file that the viewer finds missing or broken is shown
// in the program's own message, whenever the viewer tells of it.
class HelpController {
  public:
    explicit HelpController(FrmPr& f);
    ~HelpController();
    HelpController(const HelpController&) = delete;
    HelpController& operator=(const HelpController&) = delete;

    void MenConClick();
    void MenBusClick();
    void MenVerClick();
    void CmdHlpClick();
    // F1 pressed while `receiver` had the keyboard: a highlighted menu entry asks for its
    // own context (an entry without one for the window's); the main window, and the dialog
    // and message windows shown over it, ask for the window's context.
    void helpKey(QWidget* receiver);

    void MenCalClick();
    void MenCueClick();
    void MenSobClick();

  private:
    // The main window's context help, as F1 asks for it.
    bool requestContextHelp();
    void reportViewer(bool started);
    void reportHelpFile(HelpFault fault, const QString& file, const QString& reason);
    // Asks for `context` as the window's context for one request, then sets it back to 1.
    void requestContext(int context);
    QString collectionFile() const;

    FrmPr& f_;
    accessories::EditorFinder editorFinder_;
};

} // namespace trasvelo
