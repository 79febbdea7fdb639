/*
 * Launches the sibling executable detached and, independently of that, tells from the program's
 * lock whether a copy runs.
 */
#include "platform/program_start.h"

#include "platform/real_services.h"

#include <QCoreApplication>
#include <QProcess>

namespace trasvelo {

QString startTrasvelo(const QStringList& arguments) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/trasvelo");
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Its standard input is not this program's: Trasvelo reads none.
    process.setStandardInputFile(QProcess::nullDevice());
    // Once detached, the child survives the local QProcess, which is destroyed on return.
    if (!process.startDetached())
        return QStringLiteral("no se ha podido abrir Trasvelo (%1): %2")
            .arg(program, process.errorString());
    return {};
}

bool trasveloRuns() {
    // Only the presence of a value counts; the value itself is dropped.
    return lockHeldSince(programLockPath()).has_value();
}

} // namespace trasvelo
