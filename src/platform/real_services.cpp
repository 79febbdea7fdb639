#include "platform/real_services.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {

void TimeSeededRandom::reseedFromTimeOfDay() {
    // Seconds since midnight with their fraction (to the nanosecond), mixed into the state
    // the generator has: two reseeds within the same instant still give new numbers.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    const std::uint64_t sinceMidnight = std::uint64_t(ns % (86400LL * 1000000000LL));
    engine_.seed(sinceMidnight ^ (engine_() * 0x9E3779B97F4A7C15ull));
}

double TimeSeededRandom::next() {
    // 53 random bits give a uniform double in [0, 1).
    return double(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

LockFileGuard::LockFileGuard(QString lockPath) : lock_(std::move(lockPath)) {
    lock_.setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
}

bool LockFileGuard::anotherInstanceRunning() {
    if (lock_.tryLock(0))
        return false;
    // Only a lock held by a running copy refuses the start. A lock that cannot be made at
    // all (its folder missing, a read-only disk) says nothing of other copies: the program
    // then runs without one rather than refuse to run.
    return lock_.error() == QLockFile::LockFailedError;
}

void LockFileGuard::release() {
    lock_.unlock();
}

QString defaultLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/trasvelo.lock");
}

QString programLockPath() {
    return qEnvironmentVariable("TRASVELO_LOCK_FILE", defaultLockPath());
}

std::optional<qint64> lockHeldSince(const QString& lockPath) {
    const QByteArray native = QFile::encodeName(lockPath);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return std::nullopt;
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return std::nullopt;
    // As QLockFile judges a lock stale: a lock of another machine (a shared home folder)
    // cannot be judged, and stands; here, its process must run the program that took it.
    if (host.isEmpty() || host == QSysInfo::machineHostName()) {
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            return std::nullopt;
        const QString running =
            QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
        if (!application.isEmpty() && !running.isEmpty() &&
            running.section(QLatin1Char(' '), 0, 0) != application)
            return std::nullopt;
    }
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

ProcessEnder::ProcessEnder(std::function<void()> beforeEnd) : beforeEnd_(std::move(beforeEnd)) {}

void ProcessEnder::endProgram() {
    if (beforeEnd_)
        beforeEnd_();
    std::fflush(nullptr);
    ::_exit(0);
}

int ProcessStarter::start(const QString& program, const QStringList& arguments) {
    const QString resolved =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty() || !QFileInfo(resolved).isExecutable())
        return fileerr::FileNotFound;
    return QProcess::startDetached(resolved, arguments) ? 0 : fileerr::Other;
}

} // namespace trasvelo
