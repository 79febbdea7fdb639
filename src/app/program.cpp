#include "app/program.h"

#include "app/qt_texts.h"
#include "app/startup.h"
#include "help/assistant_viewer.h"
#include "maintenance/line_breaking.h"
#include "platform/file_maintenance.h"
#include "platform/posix_file_system.h"
#include "platform/prompter.h"
#include "platform/qt_printer.h"
#include "platform/qt_prompter.h"
#include "platform/qt_sound_player.h"
#include "platform/real_services.h"
#include "platform/removable_drives.h"
#include "platform/services.h"
#include "resources/catalogue.h"
#include "topics/modarch.h"

#include <QApplication>
#include <QScreen>

namespace trasvelo {

Program::Program(Services& services, ModArch& arch)
    : services_(services), arch_(arch), form_(services, arch), session_(form_), authoring_(form_),
      help_(form_), maintenance_(form_) {
    wire();
}

bool Program::load(double screenWidth, double screenHeight, const QString& programFolder,
                   InstanceGuard& guard) {
    form_.placeOnScreen(startupPlacement(screenWidth, screenHeight));
    if (guard.anotherInstanceRunning()) {
        services_.prompter.messageBox(msg(35), MsgButtons::Ok, MsgIcon::Critical);
        services_.ender.endProgram();
        return false;
    }
    arch_.RutaApp = programFolderPath(programFolder);
    form_.load();
    arch_.NuFal = 0;
    return true;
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

int runProgram(QApplication& app) {
    // Before any window: Qt's own texts in Spanish where the translation is installed.
    installSpanishQtTexts(app);
    QtPrompter prompter;
    QtSoundPlayer sound;
    TimeSeededRandom random;
    PosixFileSystem files;
    ProcessStarter starter;
    AssistantViewer help(files);
    LockFileGuard guard(qEnvironmentVariable("TRASVELO_LOCK_FILE", defaultLockPath()));
    ProcessEnder ender([&guard] { guard.release(); });
    QtPrinter printer;
    PosixFileMaintenance fileMaintenance;
    MountedRemovableDrives drives;
    Services services{prompter, sound, random,  ender,           files,
                      starter,  help,  printer, fileMaintenance, drives};
    ModArch arch(files, prompter, ender);

    Program program(services, arch);
    prompter.setParentWindow(&program.form());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TwipScale scale = TwipScale::forScreen(screen);
    const QRect px = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    if (!program.load(scale.toTwipsX(px.width()), scale.toTwipsY(px.height()),
                      QCoreApplication::applicationDirPath(), guard))
        return 0;
    program.form().show();
    return app.exec();
}

} // namespace trasvelo
