/*
 * Starts a program as a child process and gathers its exit code and both output channels, for
 * tests that judge it from outside. The two public ways to run it share one private function,
 * which prepares the channels, limits and environment before the start and then waits. The rest
 * supplies paths fixed at build time and the bytes and folder listings that a run is compared
 * with.
 */
#include "temario_run.h"

#include "harness.h"

#include "topics/regpre.h"

#include <QDir>
#include <QFile>

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace trasvelo::testing {

namespace {

// The result keeps code -1 and empty outputs when the program does not start, crashes or takes
// over two minutes, so a test cannot mistake these for a normal exit.
TemarioRun runProgram(const QString& executable, const QStringList& arguments,
                      const QString& workingFolder, Output output, qint64 maxFileSize,
                      const QStringList& variables) {
    QProcess process;
    if (output == Output::DevFull)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    // Runs in the child after its standard channels are in place, before the program starts.
    process.setChildProcessModifier([output, maxFileSize] {
        if (output == Output::Closed)
            ::close(STDOUT_FILENO);
        // Zero is a real limit, and negative means none. Both the limit and the ignored signal
        // last through the exec into the program.
        if (maxFileSize >= 0) {
            const rlimit limit{rlim_t(maxFileSize), rlim_t(maxFileSize)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        }
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set before the caller's variables, which may therefore replace it.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Splits at the first '=' only: "A=b=c" sets A to "b=c".
    for (const QString& v : variables)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(executable, arguments);
    TemarioRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder, Output output,
                      qint64 maxFileSize) {
    return runProgram(temarioExecutable(), arguments, workingFolder, output, maxFileSize, {});
}

TemarioRun runTemarioAt(const QString& executable, const QStringList& arguments,
                        const QStringList& variables) {
    return runProgram(executable, arguments, {}, Output::Captured, -1, variables);
}

QString temarioExecutable() {
    return QStringLiteral(TRASVELO_TEMARIO_EXE);
}

QString goldenDir() {
    return QStringLiteral(TRASVELO_GOLDEN_DIR "/");
}

QByteArray record(const QString& q, const QString& c, const QString& w1, const QString& w2) {
    RegPre r;
    r.set(q, c, w1, w2);
    return r.toBytes();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Sorted by name, so a test can compare with a fixed list.
QStringList entries(const ProgramFolder& folder) {
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace trasvelo::testing
