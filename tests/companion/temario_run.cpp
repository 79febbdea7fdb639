#include "temario_run.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace trasvelo::testing {

TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(TRASVELO_TEMARIO_EXE), arguments);
    TemarioRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString goldenDir() {
    return QStringLiteral(TRASVELO_GOLDEN_DIR "/");
}

} // namespace trasvelo::testing
