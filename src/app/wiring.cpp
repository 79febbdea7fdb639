// Which handler answers each menu entry, button and key of the main window. The window
// itself handles only its views: CmdSalir (also clicked by Esc) and the exit command.
#include "app/program.h"

#include "platform/prompter.h"
#include "platform/services.h"

#include <QAction>
#include <QPushButton>

namespace trasvelo {
namespace {

// Connects a menu entry or a button to its handler. The handler runs as a command of the
// prompter (Prompter::runCommand): on the real program right after the choice has been
// answered, so that whoever chose it, a screen reader's action included, never waits inside
// the modal dialog the handler may open.
class Commands {
  public:
    explicit Commands(Prompter& prompter) : prompter_(prompter) {}

    // A menu entry runs `handler` of `target` each time it is chosen.
    template <typename Target>
    void operator()(QAction* entry, Target& target, void (Target::*handler)()) const {
        QObject::connect(entry, &QAction::triggered, entry, command(target, handler));
    }
    // A button runs `handler` of `target` each time it is clicked.
    template <typename Target>
    void operator()(QPushButton* button, Target& target, void (Target::*handler)()) const {
        QObject::connect(button, &QPushButton::clicked, button, command(target, handler));
    }

  private:
    template <typename Target>
    std::function<void()> command(Target& target, void (Target::*handler)()) const {
        Prompter& prompter = prompter_;
        return [&prompter, &target, handler] {
            prompter.runCommand([&target, handler] { (target.*handler)(); });
        };
    }
    Prompter& prompter_;
};

} // namespace

void Program::wire() {
    FrmPr& f = form_;
    using Session = SessionController;
    using Authoring = AuthoringController;
    using Maintenance = MaintenanceController;
    using Help = HelpController;
    const Commands on(services_.prompter);

    // Menu "Temarios"
    on(f.MenCT, authoring_, &Authoring::MenCTClick);
    on(f.MenEli, maintenance_, &Maintenance::MenEliClick);
    on(f.MenAp, authoring_, &Authoring::MenApClick);
    on(f.MenImp, maintenance_, &Maintenance::MenImpClick);
    on(f.MenCopTot, maintenance_, &Maintenance::MenCopTotClick);
    on(f.MenCopPar, maintenance_, &Maintenance::MenCopParClick);
    on(f.MenS, f, &FrmPr::exitCommand);
    // Menu "Estudio"
    on(f.MenSes, session_, &Session::MenSesClick);
    on(f.MenRepFal, session_, &Session::MenRepFalClick);
    // Menu "Estadística"
    on(f.MenGrf, session_, &Session::MenGrfClick);
    // Menu "Utilidades"
    on(f.MenCal, help_, &Help::MenCalClick);
    on(f.MenModPre, authoring_, &Authoring::MenModPreClick);
    // Menu "Ayuda"
    on(f.MenCon, help_, &Help::MenConClick);
    on(f.MenBus, help_, &Help::MenBusClick);
    on(f.MenCue, help_, &Help::MenCueClick);
    on(f.MenVer, help_, &Help::MenVerClick);
    on(f.MenSob, help_, &Help::MenSobClick);

    // Buttons
    on(f.CmdGuaPre, authoring_, &Authoring::CmdGuaPreClick);
    on(f.CmdSeguir, authoring_, &Authoring::CmdSeguirClick);
    on(f.CmdHlp, help_, &Help::CmdHlpClick);
    on(f.CmdSalir, f, &FrmPr::CmdSalirClick);         // Esc clicks it from anywhere in the window
    on(f.CmdSalir, session_, &Session::activityLeft); // then the journal hears of it

    // Answer boxes and keys
    // A click on TxbRe(i), or F2, F3, F4 during a session.
    QObject::connect(&f, &FrmPr::answerChosen, &f, [this](int box) { session_.TxbReClick(box); });
    // F1 in the window, its menus and the dialogs over it.
    QObject::connect(&f, &FrmPr::helpKeyPressed, &f,
                     [this](QWidget* receiver) { help_.helpKey(receiver); });
}

} // namespace trasvelo
