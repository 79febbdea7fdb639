/*
 * Launches the main program from this executable's folder and hands back the exit code the caller
 * chose, since a detached process's own result is not awaited; only a failed launch turns it into
 * ExitRefused.
 */
#include "companion/program_start.h"

#include "companion/command_line.h"

#include <QCoreApplication>
#include <QProcess>

namespace trasvelo::temario {

int startTrasvelo(QIODevice& err, const QStringList& arguments, int code) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/trasvelo");
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Its standard input is not this program's: Trasvelo reads none.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        fail(err, QStringLiteral("no se ha podido abrir Trasvelo (%1): %2")
                      .arg(program, process.errorString()));
        return ExitRefused;
    }
    return code;
}

} // namespace trasvelo::temario
