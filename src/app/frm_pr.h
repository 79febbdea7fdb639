#pragma once

#include "app/layout.h"
#include "app/modo.h"
#include "app/program_dialog.h"
#include "app/twips.h"
#include "session/session_state.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace trasvelo {

class AuthoringController;
class HelpController;
class InstanceGuard;
class MaintenanceController;
class ModArch;
class SessionController;
class TextBox;
struct Services;

// The main window. Its load is the program's start-up; afterwards everything happens in
// the handlers of its menus, buttons, answer boxes and keys.
class FrmPr : public QMainWindow {
    Q_OBJECT
  public:
    FrmPr(Services& services, ModArch& arch);
    ~FrmPr() override;

    // Start-up. Screen size in twips; the program folder as the platform gives it, and the
    // folder of the help ("" for the program folder). Returns false when the program was
    // ended (another copy is running).
    bool load(double screenWidth, double screenHeight, const QString& programFolder,
              InstanceGuard& guard, const QString& helpFolder = QString());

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
    void keyDown(int keyCode, Qt::KeyboardModifiers shift);
    void TxbReClick(int index);
    void SacarNuevaPreg();
    void SacarPregFalladas();
    // Breaks a field into printer lines (maintenance/line_breaking.h).
    QString PonerSalLinRetCar(const QString& a) const;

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
    SessionController& session() { return *session_; }
    AuthoringController& authoring() { return *authoring_; }
    QWidget* surface() const { return surface_; }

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
    std::unique_ptr<SessionController> session_;
    std::unique_ptr<AuthoringController> authoring_;
    std::unique_ptr<MaintenanceController> maintenance_;
    std::unique_ptr<HelpController> help_;
};

} // namespace trasvelo
