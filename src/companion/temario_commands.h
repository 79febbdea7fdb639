#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace trasvelo::temario {

// Runs trasvelo-temario with its command line (the program's name first). Reports go to
// `out`, problems to `err`; an export without -o writes its bytes to `out`.
// `programFolder` gives the folder topics live in when --carpeta is not given; it is called
// only by a command that works in that folder, and at most once.
int runTemario(const QStringList& arguments, QIODevice& out, QIODevice& err,
               const std::function<QString()>& programFolder);

// The exit code of a run once its standard output is closed: a failure to write it (an
// errno value, 0 for none) is said on `err` and makes a success exit with ExitRefused.
int exitAfterOutput(int code, int outputErrno, QIODevice& err);

} // namespace trasvelo::temario
