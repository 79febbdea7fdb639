#include "help/assistant_viewer.h"

#include "help/accessories.h"
#include "platform/file_system.h"
#include "platform/program_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

extern char** environ;

namespace trasvelo {

namespace assistant {

QByteArray contentsCommands() {
    return QByteArrayLiteral("show contents;setSource ") + kContentsPage + '\n';
}

QByteArray indexCommands() {
    // A viewer that has just started has its index's search field empty.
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

namespace {

bool isSpanish(const QByteArray& locale) {
    return locale == "es" || locale.startsWith("es_") || locale.startsWith("es.") ||
           locale.startsWith("es@");
}

QByteArray valueOf(const QList<QByteArray>& environment, const QByteArray& name) {
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : environment)
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

void setValue(QList<QByteArray>& environment, const QByteArray& name, const QByteArray& value) {
    const QByteArray prefix = name + '=';
    environment.removeIf([&](const QByteArray& entry) { return entry.startsWith(prefix); });
    environment.append(prefix + value);
}

// Qt Help's files are SQLite databases.
bool isHelpDatabase(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

QList<QByteArray> environment(const QList<QByteArray>& current) {
    // The language of a Qt program's texts is the first of LC_ALL, LC_MESSAGES and LANG that
    // is set, unless LANGUAGE names another one.
    QList<QByteArray> result = current;
    QByteArray messages = valueOf(current, "LC_ALL");
    if (messages.isEmpty())
        messages = valueOf(current, "LC_MESSAGES");
    if (messages.isEmpty())
        messages = valueOf(current, "LANG");
    if (!isSpanish(messages))
        setValue(result, valueOf(current, "LC_ALL").isEmpty() ? "LC_MESSAGES" : "LC_ALL",
                 "es_ES.UTF-8");
    const QByteArray language = valueOf(current, "LANGUAGE");
    if (!language.isEmpty() && !isSpanish(language.left(language.indexOf(':'))))
        setValue(result, "LANGUAGE", "es");
    return result;
}

std::optional<FileFault> checkHelpFiles(FileSystem& files, const QString& collection) {
    const QFileInfo info(collection);
    const QString helpFile = storedPath(files, info.path() + QLatin1Char('/'),
                                        info.completeBaseName() + QStringLiteral(".qch"));
    for (const QString& file : {collection, helpFile}) {
        if (!QFileInfo(file).isFile())
            return FileFault{HelpFault::Missing, file};
        if (!isHelpDatabase(file))
            return FileFault{HelpFault::Broken, file};
    }
    return std::nullopt;
}

QString userCopyFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(kUserCopyFolder) + QLatin1Char('/');
}

QString userCopyProblem(const QString& folder) {
    int e = makeFolder(QDir::cleanPath(folder));
    if (e == 0)
        e = tryWriting(folder);
    return e == 0 ? QString() : systemErrorText(e);
}

QByteArray processIdentity(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!stat.open(QIODevice::ReadOnly) || !boot.open(QIODevice::ReadOnly))
        return {};
    // The program's name, in parentheses, may hold spaces and parentheses itself: the fields
    // after it start at the last ')', with the state (field 3); the start time is field 22.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields =
        close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
    const QByteArray bootId = boot.readAll().trimmed();
    if (fields.size() < 20 || bootId.isEmpty())
        return {};
    // The start time is in clock ticks since the boot.
    return QByteArray::number(pid) + ' ' + fields[19] + ' ' + bootId;
}

} // namespace assistant

namespace {

QString userFolder() {
    return assistant::userCopyFolder();
}

// A file descriptor that names one process (-1 where the system has none): it becomes
// readable when the process ends. Through the system call: not every C library declares it.
int openPidfd(pid_t pid) {
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool signalPidfd(int pidfd, int signal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

// Waits up to `milliseconds` for the process of a pidfd to end.
bool waitForEnd(int pidfd, int milliseconds) {
    pollfd p{pidfd, POLLIN, 0};
    int r = 0;
    do
        r = ::poll(&p, 1, milliseconds);
    while (r < 0 && errno == EINTR);
    return r > 0;
}

} // namespace

AssistantViewer::AssistantViewer(FileSystem& files, QString program)
    : files_(files), program_(std::move(program)) {
    endPoll_.setInterval(500);
    QObject::connect(&endPoll_, &QTimer::timeout, &context_, [this] { reap(false); });
    deliverTimer_.setInterval(100);
    QObject::connect(&deliverTimer_, &QTimer::timeout, &context_, [this] { deliverWaiting(); });
}

AssistantViewer::~AssistantViewer() {
    // The viewer runs beside the program and stays open after it: the program makes no
    // request to close it. Its record stays, for the next run to replace it.
    closeInput();
    stopWatching();
}

bool AssistantViewer::reap(bool wait) {
    if (pid_ <= 0)
        return true;
    int status = 0;
    pid_t r = 0;
    do
        r = ::waitpid(pid_t(pid_), &status, wait ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    ended(r == pid_t(pid_) ? status : 0);
    return true;
}

bool AssistantViewer::running() {
    return pid_ > 0 && !reap(false);
}

void AssistantViewer::ended(int status) {
    stopWatching();
    closeInput();
    forgetRecord();
    pid_ = 0;
    waiting_.clear();
    deliverTimer_.stop();
    endedInFailure_ = WIFEXITED(status) && WEXITSTATUS(status) != 0;
    if (endedInFailure_)
        QTimer::singleShot(0, &context_, [this] { afterFailure(); });
}

void AssistantViewer::afterFailure() {
    // A request made meanwhile has already started a new viewer (from a fresh copy).
    if (pid_ > 0 || !endedInFailure_)
        return;
    if (const auto fault = assistant::checkHelpFiles(files_, collection_)) {
        reportFault(fault->fault, fault->file);
        return;
    }
    // Nor is a help that is sound but cannot be copied damaged.
    const QString copyProblem = assistant::userCopyProblem(userFolder());
    if (!copyProblem.isEmpty()) {
        reportFault(HelpFault::NoUserCopy, QDir::cleanPath(userFolder()), copyProblem);
        return;
    }
    // The help is sound, so Assistant refused its per-user copy: a new viewer starts from a
    // fresh one and shows the latest request. Once: a second refusal is the help's.
    if (!startedAgain_ && !latest_.isEmpty()) {
        startedAgain_ = true;
        startFor(collection_, latest_);
        return;
    }
    reportFault(HelpFault::Broken, collection_);
}

void AssistantViewer::watchEnd() {
    // The viewer's end is noticed on the window's thread as it happens, and the process is
    // reaped there and then: a pidfd becomes readable when its process ends.
    endFd_ = openPidfd(pid_t(pid_));
    if (endFd_ < 0) {
        endPoll_.start();
        return;
    }
    endNotifier_ = std::make_unique<QSocketNotifier>(qintptr(endFd_), QSocketNotifier::Read);
    QObject::connect(endNotifier_.get(), &QSocketNotifier::activated, &context_,
                     [this] { reap(false); });
}

void AssistantViewer::stopWatching() {
    // The notifier may be the one being handled: it is only turned off here, and replaced
    // when the next viewer starts.
    if (endNotifier_)
        endNotifier_->setEnabled(false);
    endPoll_.stop();
    if (endFd_ >= 0)
        ::close(endFd_);
    endFd_ = -1;
}

void AssistantViewer::end() {
    closeInput();
    if (!running())
        return;
    ::kill(pid_t(pid_), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (!reap(false)) {
        if (clock.elapsed() > 5000) {
            ::kill(pid_t(pid_), SIGKILL);
            reap(true);
            break;
        }
        QThread::msleep(20);
    }
}

void AssistantViewer::closeInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

bool AssistantViewer::showContents(const QString& helpFile) {
    return send(helpFile, assistant::contentsCommands(), Viewer::AsItIs);
}

bool AssistantViewer::showIndex(const QString& helpFile) {
    return send(helpFile, assistant::indexCommands(), Viewer::Fresh);
}

bool AssistantViewer::showContext(const QString& helpFile, int context) {
    return send(helpFile, assistant::contextCommands(context), Viewer::AsItIs);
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
    const QString folder = userFolder();
    const QFileInfo collection(collection_);
    QFile::remove(folder + collection.fileName());
    QDir(folder + QLatin1Char('.') + collection.completeBaseName()).removeRecursively();
}

void AssistantViewer::keepRecord() {
    record_ = assistant::processIdentity(pid_);
    if (record_.isEmpty() || !QDir().mkpath(userFolder()))
        return;
    QSaveFile file(userFolder() + QLatin1String(assistant::kViewerRecord));
    if (file.open(QIODevice::WriteOnly) && file.write(record_ + '\n') == record_.size() + 1)
        file.commit();
}

void AssistantViewer::forgetRecord() {
    // Only a record of this viewer: another run may have written its own since.
    QFile file(userFolder() + QLatin1String(assistant::kViewerRecord));
    if (!record_.isEmpty() && file.open(QIODevice::ReadOnly) &&
        file.readAll().trimmed() == record_) {
        file.close();
        file.remove();
    }
    record_.clear();
}

void AssistantViewer::replacePreviousViewer() {
    // The viewer an earlier run of the program left open, if its record still names it: it
    // is ended, and the new one takes its place. A process that merely has its number now is
    // left alone.
    QFile file(userFolder() + QLatin1String(assistant::kViewerRecord));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray recorded = file.readAll().trimmed();
    file.close();
    bool ok = false;
    const pid_t pid = pid_t(recorded.left(recorded.indexOf(' ')).toInt(&ok));
    if (!ok || pid <= 0)
        return;
    // The pidfd first, then the check: the pidfd keeps naming the process checked, and a
    // signal through it never reaches a later process with the same number.
    const int fd = openPidfd(pid);
    if (fd < 0) {
        if (errno != ESRCH && assistant::processIdentity(pid) == recorded)
            ::kill(pid, SIGTERM); // no pidfds here: the check and the signal are a moment apart
        return;
    }
    if (assistant::processIdentity(pid) == recorded) {
        signalPidfd(fd, SIGTERM);
        if (!waitForEnd(fd, 5000)) {
            signalPidfd(fd, SIGKILL);
            waitForEnd(fd, 5000);
        }
    }
    ::close(fd);
}

bool AssistantViewer::startFor(const QString& collection, const QByteArray& request) {
    collection_ = collection;
    if (program_.isEmpty())
        return false;
    if (endedInFailure_)
        discardUserCopy();
    endedInFailure_ = false;
    replacePreviousViewer();
    // A socket rather than a pipe for its input: writing to a viewer that has just ended
    // fails with EPIPE (MSG_NOSIGNAL) instead of killing the program with SIGPIPE; and the
    // socket tells how much of the input the viewer has not read yet.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    // Assistant's console output is of no use to the program: the help files it would
    // complain of there are checked by the program, and reported in its own messages.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray arguments[] = {QFile::encodeName(program_), QByteArrayLiteral("-collectionFile"),
                              QFile::encodeName(collection_),
                              QByteArrayLiteral("-enableRemoteControl")};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                    arguments[3].data(), nullptr};
    QList<QByteArray> current;
    for (char** entry = environ; *entry; ++entry)
        current.append(QByteArray(*entry));
    QList<QByteArray> environment = assistant::environment(current);
    std::vector<char*> envp;
    for (QByteArray& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    pid_ = pid;
    input_ = ends[0];
    keepRecord();
    watchEnd();
    // Assistant reads its standard input once it is ready; what is written before waits in
    // the socket, so the request is not lost while it starts.
    write(request);
    return true;
}

int AssistantViewer::unread() const {
    // What the viewer has not read yet of what was written to it.
    int n = 0;
    if (input_ < 0 || ::ioctl(input_, SIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

bool AssistantViewer::requestWaiting() {
    return running() && (!waiting_.isEmpty() || unread() > 0);
}

bool AssistantViewer::write(const QByteArray& request) {
    qsizetype done = 0;
    while (input_ >= 0 && done < request.size()) {
        const ssize_t n =
            ::send(input_, request.constData() + done, size_t(request.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return input_ >= 0;
}

bool AssistantViewer::deliver(const QByteArray& request) {
    // Assistant takes one line each time its input becomes readable, and leaves any further
    // line it read with it until more input comes. So a request is written only once the
    // viewer has read all before it; until then it waits here, and a newer request takes
    // its place: the newest is shown.
    if (!waiting_.isEmpty() || unread() > 0) {
        waiting_ = request;
        deliverTimer_.start();
        return true;
    }
    return write(request);
}

void AssistantViewer::deliverWaiting() {
    if (waiting_.isEmpty() || !running()) {
        deliverTimer_.stop();
        return;
    }
    if (unread() > 0)
        return;
    deliverTimer_.stop();
    // A viewer that ended meanwhile is noticed by its end.
    write(std::exchange(waiting_, QByteArray()));
}

bool AssistantViewer::send(const QString& helpFile, const QByteArray& request, Viewer viewer) {
    const QString collection = collectionPath(helpFile);
    // A request for another collection than the one shown needs a viewer of its own; so does
    // one for a fresh viewer, unless the running one is still starting and has taken no
    // request yet.
    if (running() && (collection != collection_ || (viewer == Viewer::Fresh && !requestWaiting())))
        end();
    latest_ = request;
    startedAgain_ = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (running()) {
            if (deliver(request))
                return true;
            end(); // it ended between the look and the request: a new one takes it
            continue;
        }
        if (program_.isEmpty())
            return false;
        if (const auto fault = assistant::checkHelpFiles(files_, collection)) {
            // Told after the request has returned, as a viewer that fails is.
            QTimer::singleShot(0, &context_,
                               [this, fault = *fault] { reportFault(fault.fault, fault.file); });
            return true;
        }
        // Assistant cannot start without its own copy of the collection in the user's
        // folder: a folder that cannot be made or written is said as such.
        const QString copyProblem = assistant::userCopyProblem(userFolder());
        if (!copyProblem.isEmpty()) {
            QTimer::singleShot(0, &context_, [this, copyProblem] {
                reportFault(HelpFault::NoUserCopy, QDir::cleanPath(userFolder()), copyProblem);
            });
            return true;
        }
        return startFor(collection, request);
    }
    return false;
}

} // namespace trasvelo
