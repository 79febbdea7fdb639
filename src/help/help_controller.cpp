/*
 * Answers the help menu, the help button, F1 and the calculator through the window's services, and
 * shows failures as critical messages. Context pages normally go by the window's helpContext,
 * which a command sets for one request; contents and index go by the collection file. A viewer
 * that does not start is known from the return value of the call, while a bad help file arrives
 * through the fault handler, registered for as long as the controller lives.
 */
#include "help/help_controller.h"

#include "help/accessories.h"
#include "platform/file_system.h"
#include "platform/help_viewer.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"
#include "window/frm_pr.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace trasvelo {

const char* const kHelpViewerMissing =
    "No se puede abrir la ayuda: no se encuentra el visor de ayuda Qt Assistant "
    "(paquete assistant-qt6) o no se puede iniciar.";
const char* const kHelpFileMissing = "No se puede abrir la ayuda: no se encuentra el archivo %1.";
const char* const kHelpFileBroken = "No se puede abrir la ayuda: el archivo %1 está dañado.";
const char* const kHelpUserCopy =
    "No se puede abrir la ayuda: no se puede hacer la copia de la ayuda que el visor guarda "
    "para usted en %1: %2.";

// A mode outside the four cases gets 1, the same context that requestContext leaves in the window.
int helpContextForMode(int modo) {
    switch (modo) {
    case ModoInactivo:
        return 100;
    case ModoSesion:
        return 110;
    case ModoAnadir:
        return 120;
    case ModoModificar:
        return 119;
    default:
        return 1;
    }
}

HelpController::HelpController(FrmPr& f) : f_(f) {
    // The handler holds this, so it must not outlast the controller; the destructor takes it out
    // through f_, which therefore has to live longer than the controller.
    f_.services().help.setFaultHandler(
        [this](HelpFault fault, const QString& file, const QString& reason) {
            reportHelpFile(fault, file, reason);
        });
}

HelpController::~HelpController() {
    f_.services().help.setFaultHandler({});
}

void HelpController::reportHelpFile(HelpFault fault, const QString& file, const QString& reason) {
    const QString where = QDir::toNativeSeparators(file);
    QString text;
    switch (fault) {
    case HelpFault::Missing:
        text = QString::fromUtf8(kHelpFileMissing).arg(where);
        break;
    case HelpFault::Broken:
        text = QString::fromUtf8(kHelpFileBroken).arg(where);
        break;
    case HelpFault::NoUserCopy:
        // Both values go in one arg() call, so a "%2" inside the path is not taken for the place
        // of the reason.
        text = QString::fromUtf8(kHelpUserCopy).arg(where, reason);
        break;
    }
    f_.services().prompter.messageBox(text, MsgButtons::Ok, MsgIcon::Critical);
}

void HelpController::reportViewer(bool started) {
    if (!started)
        f_.services().prompter.messageBox(QString::fromUtf8(kHelpViewerMissing), MsgButtons::Ok,
                                          MsgIcon::Critical);
}

bool HelpController::requestContextHelp() {
    return f_.services().help.showContext(f_.helpFile, f_.helpContext);
}

QString HelpController::collectionFile() const {
    // The contents and the search name the help file directly, in lower case.
    return f_.helpFolder + QStringLiteral("trasvela.qhc");
}

void HelpController::requestContext(int context) {
    // The request is handled before the context goes back to 1, and any message about the
    // viewer comes after: the window's context is 1 again whatever happens.
    f_.helpContext = context;
    // F1 pressed while a message is up comes back through helpKey and reads helpContext, so the
    // result waits here until the context is 1 again.
    const bool started = requestContextHelp();
    f_.helpContext = 1;
    reportViewer(started);
}

void HelpController::MenConClick() {
    reportViewer(f_.services().help.showContents(collectionFile()));
}

void HelpController::MenBusClick() {
    reportViewer(f_.services().help.showIndex(collectionFile()));
}

void HelpController::MenVerClick() {
    requestContext(60);
}

void HelpController::CmdHlpClick() {
    requestContext(helpContextForMode(f_.Modo));
}

void HelpController::helpKey(QWidget* receiver) {
    if (!receiver)
        return;
    // A window of the program: the main window itself, or a menu, dialog or message box
    // that belongs to it.
    bool ours = false;
    // Climbs from each window to the window of its parent. For a message box over a dialog over
    // the main window, the third step finds f_; a window without a parent ends the climb and the
    // key is ignored.
    for (QWidget* w = receiver->window(); w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == &f_) {
            ours = true;
            break;
        }
    }
    if (!ours)
        return;

    QAction* highlighted = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(receiver))
        highlighted = menu->activeAction();
    else if (auto* bar = qobject_cast<QMenuBar*>(receiver))
        highlighted = bar->activeAction();
    // An invalid value covers both no highlighted entry and an entry without the property, and
    // both fall back to the window's context. A valid one goes straight to the viewer and leaves
    // f_.helpContext as it was.
    const QVariant entryContext = highlighted ? highlighted->property("helpContext") : QVariant();
    if (entryContext.isValid()) {
        reportViewer(f_.services().help.showContext(f_.helpFile, entryContext.toInt()));
        return;
    }
    reportViewer(requestContextHelp());
}

void HelpController::MenCalClick() {
    const accessories::Command calc = accessories::calculatorCommand();
    // An empty program means there is no calculator to start; it takes an error code so that it
    // ends in the same message as a failed start.
    const int rc = calc.program.isEmpty()
                       ? fileerr::FileNotFound
                       : f_.services().starter.start(calc.program, calc.arguments);
    if (rc != 0)
        f_.services().prompter.messageBox(msg(71), MsgButtons::Ok, MsgIcon::Critical);
}

void HelpController::MenCueClick() {
    // The file is not looked for: the editor reports a missing one. The desktop is asked for
    // its editor without blocking the window; a click while it is being asked is the same
    // request, and opens no second editor.
    editorFinder_.find(
        f_.arch().RutaApp + QStringLiteral("cuestionario.txt"),
        [this](const accessories::Command& editor) {
            // An empty program takes the not-found code, which selects message 3; any other
            // nonzero code from the start selects message 2.
            const int rc = editor.program.isEmpty()
                               ? fileerr::FileNotFound
                               : f_.services().starter.start(editor.program, editor.arguments);
            if (rc == fileerr::FileNotFound)
                f_.services().prompter.messageBox(msg(3), MsgButtons::Ok, MsgIcon::Critical);
            else if (rc != 0)
                f_.services().prompter.messageBox(msg(2), MsgButtons::Ok, MsgIcon::Critical);
        });
}

void HelpController::MenSobClick() {
    f_.services().prompter.messageBox(accessories::aboutText(), MsgButtons::Ok,
                                      MsgIcon::Information);
}

} // namespace trasvelo
