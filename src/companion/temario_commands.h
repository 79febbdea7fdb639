#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace trasvelo::temario {

// Exit codes of trasvelo-temario.
constexpr int ExitOk = 0;      // done; every file checked is sound
constexpr int ExitRefused = 1; // a problem found, an import refused, a file unreadable
constexpr int ExitUsage = 2;   // a wrong command line

// Runs trasvelo-temario with its command line (the program's name first). Reports go to
// `out`, problems to `err`; an export without -o writes its bytes to `out`.
// `programFolder` is the folder topics live in when --carpeta is not given.
int runTemario(const QStringList& arguments, QIODevice& out, QIODevice& err,
               const QString& programFolder);

// The exit code of a run once its standard output is closed: a failure to write it (an
// errno value, 0 for none) is said on `err` and makes a success exit with ExitRefused.
int exitAfterOutput(int code, int outputErrno, QIODevice& err);

} // namespace trasvelo::temario
