// Trasvelo: a study program of multiple-choice question topics.
#include "app/command_line.h"
#include "app/program.h"
#include "platform/display_guard.h"
#include "platform/native_names.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The command line is answered before any window: --version, --help and a wrong command
    // line need no display.
    // Every byte kept: a topic file whose name is not UTF-8 is still found by its name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << trasvelo::nameFromNative(argv[i]);
    const trasvelo::CommandLineAnswer answer = trasvelo::readCommandLine(arguments);
    if (!answer.runProgram) {
        std::fputs(answer.text.toLocal8Bit().constData(), answer.exitCode == 0 ? stdout : stderr);
        return answer.exitCode;
    }
    trasvelo::DisplayGuard noDisplay;
    QApplication app(argc, argv);
    noDisplay.release();
    // The id of the desktop entry: docks and Wayland shells tie the window to its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("es.trasvelo.trasvelo"));
    return trasvelo::runProgram(app, answer.files, answer.sessionTopic);
}
