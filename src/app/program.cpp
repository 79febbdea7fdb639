#include "app/program.h"

#include "app/frm_pr.h"
#include "app/qt_texts.h"
#include "help/assistant_viewer.h"
#include "platform/file_maintenance.h"
#include "platform/posix_file_system.h"
#include "platform/program_folders.h"
#include "platform/qt_printer.h"
#include "platform/qt_prompter.h"
#include "platform/qt_sound_player.h"
#include "platform/real_services.h"
#include "platform/removable_drives.h"
#include "topics/modarch.h"

#include <QApplication>
#include <QScreen>

namespace trasvelo {

int runProgram(QApplication& app) {
    // Before any window: Qt's own texts in Spanish where the translation is installed.
    installSpanishQtTexts(app);
    const ProgramFolders folders = startupProgramFolders();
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

    FrmPr main(services, arch);
    prompter.setParentWindow(&main);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TwipScale scale = TwipScale::forScreen(screen);
    const QRect px = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    if (!main.load(scale.toTwipsX(px.width()), scale.toTwipsY(px.height()), folders.program, guard,
                   folders.help))
        return 0;
    main.show();
    return app.exec();
}

} // namespace trasvelo
