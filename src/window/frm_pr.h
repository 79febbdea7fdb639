#pragma once

#include "window/layout.h"
#include "window/modo.h"
#include "window/program_dialog.h"
#include "window/session_state.h"
#include "window/twips.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace trasvelo {

class ModArch;
class TextBox;
struct Services;

// The main window: its controls and menus, its work mode, the session state and help
// context it holds, and its layout. It handles no command itself beyond its views: its menu
// entries and buttons are the Qt actions and buttons below, and a chosen answer and the F1
// key are its signals; the program connects each of them to the handler of the activity
// that answers it.
class FrmPr : public QMainWindow {
    Q_OBJECT
  public:
    FrmPr(Services& services, ModArch& arch);
    ~FrmPr() override;

    // The window's part of start-up: its outer place and size on the screen, in twips,
    // then its layout.
    void placeOnScreen(const TwipRect& outer);
    // The rest of the window's load, once RutaApp is known: idle, the help file of the help
    // folder (ending in the separator, as RutaApp) with the window's context, and the
    // captions of its buttons and menus.
    void load(const QString& helpFolder);

    // --- Controls -------------------------------------------------------------------
    TextBox* TxbPe = nullptr;
    std::array<TextBox*, 3> TxbRe{};
    QPushButton* CmdGuaPre = nullptr;
    QPushButton* CmdHlp = nullptr;
    QPushButton* CmdSalir = nullptr;
    QPushButton* CmdSeguir = nullptr;
    QLabel* LN = nullptr;
    QLabel* CuaInt = nullptr;
    QFrame* Line4 = nullptr;

    // --- Menu tree (menus are the actions of their QMenu) ------------------------------
    QAction* MenArc = nullptr;
    QAction* MenCT = nullptr;
    QAction* MenEli = nullptr;
    QAction* MenAp = nullptr;
    QAction* MenImp = nullptr;
    QAction* MenCopSeg = nullptr;
    QAction* MenCopTot = nullptr;
    QAction* MenCopPar = nullptr;
    QAction* MenS = nullptr;
    QAction* MenOpciones = nullptr;
    QAction* MenSes = nullptr;
    QAction* MenRepFal = nullptr;
    QAction* MenEstdis = nullptr;
    QAction* MenGrf = nullptr;
    QAction* MenUti = nullptr;
    QAction* MenCal = nullptr;
    QAction* MenModPre = nullptr;
    QAction* MenHlp = nullptr;
    QAction* MenCon = nullptr;
    QAction* MenBus = nullptr;
    QAction* MenCue = nullptr;
    QAction* MenVer = nullptr;
    QAction* MenSob = nullptr;
    // The question box and the three answer boxes, in that order.
    std::array<TextBox*, 4> boxes() const { return {TxbPe, TxbRe[0], TxbRe[1], TxbRe[2]}; }

    // Every entry of the menu tree, separators included, in menu order.
    QList<QAction*> menuEntries() const;

    // --- State ------------------------------------------------------------------------
    int Modo = ModoInactivo;
    SessionState Ses;
    QString helpFolder; // ends in the separator, as RutaApp
    QString helpFile;
    int helpContext = 1;

    // --- Operations ---------------------------------------------------------------------
    // Switches the four activity menus; with a second argument (its value is never looked
    // at) also LN, the four boxes and CuaInt.
    void HabMenus(bool flag);
    void HabMenus(bool flag, bool second);
    void clearBoxes();
    void CmdSalirClick();
    void exitCommand();
    void Dimensiones();
    // Key preview: during a session F2, F3 and F4 choose the answer of box 0, 1 or 2.
    void keyDown(int keyCode, Qt::KeyboardModifiers shift);

    void setBackground(const QColor& c);
    QColor background() const;
    // Outer (frame) size of the main window in twips.
    double outerWidthTwips() const;
    double outerHeightTwips() const;
    const TwipScale& scale() const { return scale_; }
    const MainLayout& layoutTwips() const { return layout_; }
    // Puts a control at a place in twips within the client area.
    void placeControl(QWidget* control, const TwipRect& r);
    // What a dialog needs of this window when it loads.
    DialogContext dialogContext();

    Services& services() { return services_; }
    ModArch& arch() { return arch_; }
    QWidget* surface() const { return surface_; }

  signals:
    // An answer box was clicked (in any mode), or F2, F3 or F4 pressed during a session:
    // `box` is 0 (top), 1 or 2.
    void answerChosen(int box);
    // F1 was pressed while `receiver` had the keyboard: in this window, one of its menus,
    // or a dialog or message box over it.
    void helpKeyPressed(QWidget* receiver);
    // The window is about to end the program (its exit command, or its close box): what is
    // under way may still be put away.
    void programEnding();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void setCaptions();
    void applyOuterGeometry();

    Services& services_;
    ModArch& arch_;
    TwipScale scale_;
    MainLayout layout_ = MainLayout::design();
    TwipRect wantedOuter_;
    bool outerPending_ = false;
    bool ending_ = false;
    const QEvent* lastKeyEvent_ = nullptr;
    QPointer<QWidget> lastKeyReceiver_;
    QWidget* surface_ = nullptr;
};

} // namespace trasvelo
