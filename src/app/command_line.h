#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo {

// What the command line asks for, read before any window opens (so that no display is
// needed to answer it):
//   trasvelo [-h | --help] [-v | --version] [--sesion NOMBRE] [ARCHIVO.pre...]
// Each file named is a topic to add to the user's topics (what a double click on a topic
// in the file manager runs). --sesion names a topic of the program folder whose session
// starts once the program has started (what the launcher's "Repaso de hoy" runs). The options of Qt
// itself (-platform, -style, -display...) are left to the application; any other option is a wrong
// command line: a usage line on the standard error, and the end with status 2.
//
// A new option of the program is one more entry of the parser's table (command_line.cpp)
// and one more field here.
struct CommandLineAnswer {
    bool runProgram = true; // false: print `text` and end with `exitCode`
    QString text;           // on the standard output when exitCode is 0, else the error
    int exitCode = 0;
    QStringList files;    // the files named, in the order given
    QString sessionTopic; // --sesion NOMBRE; null when not given
};

CommandLineAnswer readCommandLine(const QStringList& arguments);

// The line that says how the program is called.
QString usageLine();

} // namespace trasvelo
