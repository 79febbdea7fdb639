// trasvelo-estudio: the study window of Trasvelo (study_app/study_window.h).
#include "help/assistant_viewer.h"
#include "platform/display_guard.h"
#include "platform/native_names.h"
#include "platform/posix_file_system.h"
#include "platform/program_folders.h"
#include "platform/qt_texts.h"
#include "resources/pictures.h"
#include "study_app/real_desk.h"
#include "study_app/study_command_line.h"
#include "study_app/study_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace trasvelo;
using namespace trasvelo::estudio;

int main(int argc, char* argv[]) {
    // Every byte kept: a bank whose name is not UTF-8 is still found by its name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << nameFromNative(argv[i]);
    const StudyCommandLine line = readStudyCommandLine(arguments);
    if (!line.runWindow) {
        std::fputs(line.text.toLocal8Bit().constData(), line.exitCode == 0 ? stdout : stderr);
        return line.exitCode;
    }
    DisplayGuard noDisplay("trasvelo-estudio");
    QApplication app(argc, argv);
    noDisplay.release();
    QGuiApplication::setDesktopFileName(QStringLiteral("es.trasvelo.estudio"));
    installSpanishQtTexts(app);
    // Trasvelo's own icon, drawn: the desktop shows the entry's icon for the window (its class
    // and application id), and a look-up in the icon theme would load every image plugin.
    QApplication::setWindowIcon(pictures::programWindowIcon());
    // The bank named, as a path from the folder it was named in.
    const QString bank = line.bank.isEmpty() ? QString() : QFileInfo(line.bank).absoluteFilePath();

    // The program folder, as Trasvelo and trasvelo-temario find it (the user's own when
    // installed, made with the shipped files).
    const ProgramFolders folders = startupProgramFolders();
    const QString folder = QDir(folders.program).absolutePath() + QLatin1Char('/');
    BesideLauncher programs;
    FileDialogChooser files;
    DeviceSeeds seeds;
    StudyClock clock(clockFactorFromEnvironment());
    PosixFileSystem fileSystem;
    AssistantViewer help(fileSystem);
    DeskServices desk{programs, files, seeds, clock, help};
    JournalExamOutlook exams;

    StudyWindow window(desk, exams, folder,
                       QDir(folders.help).absolutePath() + QStringLiteral("/TRASVELA.QHC"));
    window.show();
    QTimer::singleShot(0, &window, [&window, bank] { window.start(bank); });
    const int code = app.exec();
    window.closeFiles();
    // Then the process ends at once, as Trasvelo's does: what is left is memory and widgets,
    // and tearing them down took some 2 ms of processor time, a fifteenth of the window's
    // whole start (bench_startup).
    std::fflush(nullptr);
    ::_exit(code);
}
