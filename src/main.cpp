// Trasvelo: a study program of multiple-choice question topics.
#include "app/program.h"
#include "help/command_line.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // --version and --help answer before any window, so they need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const trasvelo::CommandLineAnswer answer = trasvelo::readCommandLine(arguments);
    if (!answer.runProgram) {
        std::fputs(answer.text.toLocal8Bit().constData(), answer.exitCode == 0 ? stdout : stderr);
        return answer.exitCode;
    }
    QApplication app(argc, argv);
    // The id of the desktop entry: docks and Wayland shells tie the window to its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("es.trasvelo.trasvelo"));
    return trasvelo::runProgram(app, answer.sessionTopic);
}
