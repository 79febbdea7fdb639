// The program on the real services. In a file of its own, so that a test or benchmark that
// makes a Program on services of its own links none of the real services it does not use
// (the sound player and the multimedia libraries behind it among them).
#include "app/program.h"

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
#include "platform/services.h"
#include "resources/pictures.h"
#include "topics/modarch.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace trasvelo {

int runProgram(QApplication& app, const QString& sessionTopic) {
    // Before any window: Qt's own texts in Spanish where the translation is installed.
    installSpanishQtTexts(app);
    // The program folder: the executable's own, or each user's own when installed.
    const ProgramFolders folders = startupProgramFolders();
    QtPrompter prompter(QIcon(QPixmap::fromImage(pictures::programIcon())));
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
    if (!program.load(scale.toTwipsX(px.width()), scale.toTwipsY(px.height()), folders.program,
                      guard, folders.help))
        return 0;
    program.form().show();
    // Started as the program starts, then the session, from the event loop: its dialogs
    // belong to the window shown.
    if (!sessionTopic.isNull())
        QTimer::singleShot(0, &program.form(),
                           [&program, sessionTopic] { program.sessionOn(sessionTopic); });
    return app.exec();
}

} // namespace trasvelo
