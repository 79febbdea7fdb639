#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo {

// What the command line asks for before any window opens. The program's own options are
// --version, --help and --sesion NOMBRE; the options of Qt itself (-platform, -style...)
// are left to the application.
struct CommandLineAnswer {
    bool runProgram = true; // false: print `text` (on the standard error when exitCode is
                            // not 0) and end with `exitCode`
    QString text;
    int exitCode = 0;
    // --sesion: the topic whose session starts once the program has started; null for none.
    QString sessionTopic;
};

CommandLineAnswer readCommandLine(const QStringList& arguments);

} // namespace trasvelo
