#pragma once

#include <QString>
#include <QStringList>

namespace trasvelo::estudio {

// What trasvelo-estudio's command line asks for, read before any window opens (no display is
// needed to answer it):
//   trasvelo-estudio [-h | --help] [-v | --version] [ARCHIVO]
// ARCHIVO is a bank of questions to import (what the file manager runs for a GIFT file, or for
// any bank opened with the window). Qt's own options are left to the application; any other
// option is a wrong command line: a usage line on the standard error, and status 2.
struct StudyCommandLine {
    bool runWindow = true; // false: print `text` and end with `exitCode`
    QString text;          // on the standard output when exitCode is 0, else the error
    int exitCode = 0;
    QString bank; // ARCHIVO, "" when none is named
};

StudyCommandLine readStudyCommandLine(const QStringList& arguments);

} // namespace trasvelo::estudio
