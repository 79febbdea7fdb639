/*
 * Starts the companion program as a child process and brings back its exit code and output, with
 * helpers that build topic records and read files and folders back. runTemario and runTemarioAt
 * share runProgram, which uses QProcess; runTemarioWithBytes spawns by hand, so its arguments
 * never pass through QString. Those block until the run is over, while startImportRow returns a
 * live shell whose lines importRowOutcomes later waits for and parses.
 */
#include "temario_run.h"

#include "harness.h"

#include "platform/native_names.h"
#include "topics/regpre.h"

#include <QDir>
#include <QFile>

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace trasvelo::testing {

namespace {

TemarioRun runProgram(const QString& executable, const QStringList& arguments,
                      const QString& workingFolder, Output output, qint64 maxFileSize,
                      const QStringList& variables) {
    QProcess process;
    if (output == Output::DevFull)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    // Runs in the child after its standard channels are in place, before the program starts.
    process.setChildProcessModifier([output, maxFileSize] {
        // The program then has no descriptor 1 at all, so `out` stays empty, and a file it opens
        // can be given that number.
        if (output == Output::Closed)
            ::close(STDOUT_FILENO);
        // 0 is a real limit (not one byte may be written); only a negative value means no limit.
        if (maxFileSize >= 0) {
            // Soft and hard limit are equal, so an unprivileged program cannot raise it again. The
            // limit and the ignored signal both outlive the exec; with the signal's default action
            // the program would be killed and the run would read as code -1.
            const rlimit limit{rlim_t(maxFileSize), rlim_t(maxFileSize)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        }
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Split at the first '=' only: "A=b=c" sets A to "b=c". Coming last, these replace inherited
    // values and the ASAN_OPTIONS above.
    for (const QString& v : variables)
        env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(executable, arguments);
    TemarioRun run;
    // A run that cannot start, outlasts two minutes or dies from a signal gives the default
    // result: code -1 and no output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

TemarioRun runTemario(const QStringList& arguments, const QString& workingFolder, Output output,
                      qint64 maxFileSize, const QStringList& variables) {
    return runProgram(temarioExecutable(), arguments, workingFolder, output, maxFileSize,
                      variables);
}

TemarioRun runTemarioAt(const QString& executable, const QStringList& arguments,
                        const QStringList& variables) {
    // With no folder given, the program inherits the test's current one.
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

QStringList entries(const ProgramFolder& folder) {
    // Sorted by name, so tests can compare with a fixed list.
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TemarioRun runTemarioWithBytes(const QList<QByteArray>& arguments, const QString& workingFolder) {
    // `words` owns the bytes that argv points into, so it must stay unchanged until the spawn.
    QList<QByteArray> words{QFile::encodeName(temarioExecutable())};
    words += arguments;
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    QByteArray asan("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp{asan.data()};
    for (char** e = environ; *e; ++e) {
        // 13 is the length of "ASAN_OPTIONS=" with its '='. The inherited entry is dropped so that
        // the name does not appear twice.
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            envp.push_back(*e);
    }
    envp.push_back(nullptr);
    int out[2];
    int err[2];
    TemarioRun run;
    // Close-on-exec keeps these descriptors out of the program; the copies made by adddup2 lack
    // the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    const QByteArray folder = QFile::encodeName(workingFolder);
    // Only the child changes folder. An empty `workingFolder` makes this step, and so the spawn,
    // fail.
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    // After the spawn the parent gives up its write ends; while it held them, the reads below
    // would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    QByteArray errBytes;
    // Both read as they come, so that neither pipe fills while the other is read.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // `open` counts the pipes not yet at their end; a failed spawn skips the reading.
    for (int open = failed ? 0 : 2; open > 0;) {
        if (::poll(fds, 2, 120000) <= 0)
            break;
        for (pollfd& p : fds) {
            // A pipe whose writer is gone may report POLLHUP alone; the read then returns 0 and
            // closes it.
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                ::close(p.fd);
                // poll skips negative descriptors.
                p.fd = -1;
                --open;
            } else {
                (&p == &fds[0] ? run.out : errBytes).append(buffer, n);
            }
        }
    }
    for (const pollfd& p : fds) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    int status = 0;
    // A death by signal leaves the code at -1 but, unlike in runProgram, keeps the output read so
    // far.
    if (!failed && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    run.err = nameFromNative(errBytes);
    return run;
}

std::unique_ptr<QProcess> startImportRow(const QStringList& inputs, const QString& topic,
                                         const QString& folder) {
    auto row = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    row->setProcessEnvironment(env);
    // One line per import: its exit code, then its standard output.
    const QString script = QStringLiteral(
        "exe=$1; topic=$2; folder=$3; shift 3\n"
        "for input in \"$@\"; do\n"
        "  out=$(\"$exe\" importar \"$input\" \"$topic\" --añadir --carpeta \"$folder\" "
        "2>/dev/null)\n"
        "  echo \"$? $out\"\n"
        "done\n");
    // The second "sh" becomes $0, so the executable is $1 and `shift 3` leaves just the inputs.
    // Paths travel as arguments, not inside the script, so spaces in them do no harm.
    row->start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                 temarioExecutable(), topic, folder} +
                                         inputs);
    row->waitForStarted();
    return row;
}

QList<ImportOutcome> importRowOutcomes(QProcess& row) {
    QList<ImportOutcome> outcomes;
    // Qt's wait says false for a row already ended: then its output is all there.
    if (row.state() != QProcess::NotRunning && !row.waitForFinished(120000))
        return outcomes;
    for (const QByteArray& line : row.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // "0 Tema.pre: 1 pregunta importada" gives code 0 and the text after the first space; "2
        // ", from an import that printed nothing, gives code 2 and an empty report.
        const qsizetype space = line.indexOf(' ');
        outcomes.append({line.left(space).toInt(), QString::fromUtf8(line.mid(space + 1))});
    }
    return outcomes;
}

QStringList storedQuestionTexts(const QString& path) {
    const QByteArray bytes = readFile(path);
    QStringList texts;
    // A tail shorter than a record is ignored, and so is readFile's "<unreadable>": an unreadable
    // file gives an empty list.
    for (qsizetype at = 0; at + RegPre::RecordLength <= bytes.size(); at += RegPre::RecordLength)
        texts << RegPre::fromBytes(bytes.mid(at, RegPre::RecordLength)).TexPre.trimmed();
    return texts;
}

} // namespace trasvelo::testing
