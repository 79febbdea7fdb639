#include "app/program.h"

#include "app/startup.h"
#include "maintenance/line_breaking.h"
#include "platform/prompter.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"

namespace trasvelo {

Program::Program(Services& services, ModArch& arch)
    : services_(services), arch_(arch), journal_(arch.RutaApp), form_(services, arch),
      session_(form_, journal_), authoring_(form_, journal_), help_(form_), maintenance_(form_) {
    wire();
}

bool Program::load(double screenWidth, double screenHeight, const QString& programFolder,
                   InstanceGuard& guard, const QString& helpFolder) {
    form_.placeOnScreen(startupPlacement(screenWidth, screenHeight));
    if (guard.anotherInstanceRunning()) {
        services_.prompter.messageBox(msg(35), MsgButtons::Ok, MsgIcon::Critical);
        services_.ender.endProgram();
        return false;
    }
    arch_.RutaApp = programFolderPath(programFolder);
    form_.load(helpFolder.isEmpty() ? arch_.RutaApp : programFolderPath(helpFolder));
    arch_.NuFal = 0;
    return true;
}

void Program::sessionOn(const QString& name) {
    session_.sessionOn(name);
}

void Program::TxbReClick(int index) {
    session_.TxbReClick(index);
}

void Program::SacarNuevaPreg() {
    session_.SacarNuevaPreg();
}

void Program::SacarPregFalladas() {
    session_.SacarPregFalladas();
}

QString Program::PonerSalLinRetCar(const QString& a) const {
    return trasvelo::PonerSalLinRetCar(a);
}

} // namespace trasvelo
