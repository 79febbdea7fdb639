#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo {

// What the command line asks for before any window opens. The program takes no
// arguments of its own apart from --version and --help; the options of Qt itself
// (-platform, -style...) are left to the application.
struct CommandLineAnswer {
    bool runProgram = true; // false: print `text` and end with `exitCode`
    QString text;
    int exitCode = 0;
};

CommandLineAnswer readCommandLine(const QStringList& arguments);

} // namespace trasvelo
