// The program on the real services. In a file of its own, so that a test or benchmark that
// makes a Program on services of its own links none of the real services it does not use.
#include "app/program.h"

#include "app/startup.h"
#include "help/assistant_viewer.h"
#include "platform/file_maintenance.h"
#include "platform/plugin_services.h"
#include "platform/posix_file_system.h"
#include "platform/program_folders.h"
#include "platform/qt_prompter.h"
#include "platform/qt_texts.h"
#include "platform/real_services.h"
#include "platform/removable_drives.h"
#include "platform/services.h"
#include "resources/pictures.h"
#include "topics/modarch.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

namespace trasvelo {

int runProgram(QApplication& app, const QStringList& topicFiles, const QString& sessionTopic) {
    // Before any window: Qt's own texts in Spanish where the translation is installed.
    installSpanishQtTexts(app);
    // The program folder: the executable's own, or each user's own when installed, made
    // and filled when it is missing, and tried for a write.
    const ProgramFolders found = programFoldersFor(QCoreApplication::applicationDirPath(),
                                                   QProcessEnvironment::systemEnvironment());
    QStringList problems;
    const FolderTrouble trouble = prepareAndCheckProgramFolder(found, &problems);
    sayOnStandardError(problems);
    const ProgramFolders folders = workingFolders(found, trouble);

    QtPrompter prompter(pictures::programWindowIcon());
    // A folder where nothing can be kept is told before anything else, before the user can
    // type a question that could not be saved.
    if (trouble.kind != FolderTrouble::None)
        prompter.messageBox(folderTroubleText(trouble), MsgButtons::Ok, MsgIcon::Critical);

    // Sound and printing load their libraries the first time they are used.
    LazySoundPlayer sound(folders.plugins);
    TimeSeededRandom random;
    PosixFileSystem files;
    ProcessStarter starter;
    AssistantViewer help(files);
    LockFileGuard guard(programLockPath());
    ProcessEnder ender([&guard] { guard.release(); });
    LazyPrinter printer(folders.plugins);
    PosixFileMaintenance fileMaintenance;
    MountedRemovableDrives drives;
    Services services{prompter, sound, random,  ender,           files,
                      starter,  help,  printer, fileMaintenance, drives};
    ModArch arch(files, prompter, ender);

    Program program(services, arch);
    prompter.setParentWindow(&program.form());
    // Topics named on the command line go to the user's own folder, even while it is out of
    // reach (the copy then fails and says why).
    const ArrivingTopics arriving{topicFiles, found.program};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const TwipScale scale = TwipScale::forScreen(screen);
    const QRect px = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    if (!program.load(scale.toTwipsX(px.width()), scale.toTwipsY(px.height()), folders.program,
                      guard, folders.help, arriving))
        return 0;
    program.form().show();
    program.addArrivingTopics(arriving);
    // Started as the program starts (the topics named added), then the session, from the
    // event loop: its dialogs belong to the window shown.
    if (!sessionTopic.isNull())
        QTimer::singleShot(0, &program.form(),
                           [&program, sessionTopic] { program.sessionOn(sessionTopic); });
    return app.exec();
}

} // namespace trasvelo
