#include "help/assistant_viewer.h"

#include "help/accessories.h"
#include "platform/file_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace trasvelo {

namespace assistant {

QByteArray contentsCommands() {
    return QByteArrayLiteral("show contents\nsetSource ") + kContentsPage + '\n';
}

QByteArray indexCommands() {
    // The index opens with its search field empty: no keyword is activated.
    return QByteArrayLiteral("show index\n");
}

QByteArray contextCommands(int context) {
    return QByteArrayLiteral("activateIdentifier ") + QByteArray::number(context) + '\n';
}

QString program() {
    const QString bundled =
        QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/assistant");
    if (QFileInfo(bundled).isExecutable())
        return bundled;
    return accessories::findProgram(QString(),
                                    {QStringLiteral("assistant-qt6"), QStringLiteral("assistant")});
}

} // namespace assistant

AssistantViewer::AssistantViewer(FileSystem& files, QString program)
    : files_(files), program_(std::move(program)) {}

AssistantViewer::~AssistantViewer() {
    // The viewer runs beside the program and stays open after it: the program makes no
    // request to close it.
    closeInput();
}

bool AssistantViewer::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_t(pid_), &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR))
        return true;
    endedInFailure_ = r == pid_t(pid_) && WIFEXITED(status) && WEXITSTATUS(status) != 0;
    pid_ = 0;
    closeInput();
    return false;
}

bool AssistantViewer::waitForEnd(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (running()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void AssistantViewer::end() {
    closeInput();
    if (!running())
        return;
    ::kill(pid_t(pid_), SIGTERM);
    if (!waitForEnd(5000)) {
        ::kill(pid_t(pid_), SIGKILL);
        waitForEnd(5000);
    }
    endedInFailure_ = false; // ended on request: says nothing of the copy
}

void AssistantViewer::closeInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

bool AssistantViewer::showContents(const QString& helpFile) {
    return send(helpFile, assistant::contentsCommands());
}

bool AssistantViewer::showIndex(const QString& helpFile) {
    return send(helpFile, assistant::indexCommands());
}

bool AssistantViewer::showContext(const QString& helpFile, int context) {
    return send(helpFile, assistant::contextCommands(context));
}

QString AssistantViewer::collectionPath(const QString& helpFile) {
    // The program names its collection in capitals or in small letters; the file on disk
    // has one spelling of its own.
    const QFileInfo info(helpFile);
    const QString folder = info.path() + QLatin1Char('/');
    return storedPath(files_, folder, info.fileName());
}

void AssistantViewer::discardUserCopy() const {
    // Only Assistant's own copy and its search index go; the collection in the program
    // folder is untouched, and Assistant makes a new copy from it at its next start.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QLatin1Char('/') + QLatin1String(assistant::kUserCopyFolder) +
                           QLatin1Char('/');
    const QFileInfo collection(collection_);
    QFile::remove(folder + collection.fileName());
    QDir(folder + QLatin1Char('.') + collection.completeBaseName()).removeRecursively();
}

bool AssistantViewer::startFor(const QString& helpFile) {
    collection_ = collectionPath(helpFile);
    if (program_.isEmpty())
        return false;
    if (endedInFailure_)
        discardUserCopy();
    endedInFailure_ = false;
    // A socket rather than a pipe for its input: writing to a viewer that has just ended
    // fails with EPIPE (MSG_NOSIGNAL) instead of killing the program with SIGPIPE.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    // Assistant's own reports (a missing help file among them) reach the user through its
    // windows; its console output is of no use to the program.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray arguments[] = {QFile::encodeName(program_), QByteArrayLiteral("-collectionFile"),
                              QFile::encodeName(collection_),
                              QByteArrayLiteral("-enableRemoteControl")};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                    arguments[3].data(), nullptr};
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    pid_ = pid;
    input_ = ends[0];
    return true;
}

bool AssistantViewer::write(const QByteArray& commands) {
    // Assistant reads its standard input once it is ready; what is written before waits in
    // the socket, so the request is not lost while it starts.
    qsizetype done = 0;
    while (input_ >= 0 && done < commands.size()) {
        const ssize_t n = ::send(input_, commands.constData() + done,
                                 size_t(commands.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return input_ >= 0;
}

bool AssistantViewer::send(const QString& helpFile, const QByteArray& commands) {
    // A viewer the user has closed has ended: the request starts a new one. A request for
    // another collection than the one shown needs a viewer of its own.
    if (running() && collectionPath(helpFile) != collection_)
        end();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!running() && !startFor(helpFile))
            return false;
        if (write(commands))
            return true;
        end(); // it ended between the check and the request: a new one takes it
    }
    return false;
}

} // namespace trasvelo
