#include "companion/safe_write.h"

#include "platform/file_system.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo::temario {
namespace {

QString describeErrno(int e) {
    return describeFileError(fileErrorFromErrno(e));
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file beside `path`, holding `bytes`, flushed to the disk, with `mode`.
// Returns its name, or "" with `error` set.
QByteArray writeTemporary(const QByteArray& path, const QByteArray& bytes, mode_t mode,
                          QString& error) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    QByteArray name = folder + "/.trasvelo-temario-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = describeErrno(errno);
        return {};
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    int failure = 0;
    while (left > 0 && failure == 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n > 0) {
            data += n;
            left -= n;
        }
    }
    if (failure == 0 && ::fchmod(fd, mode) != 0)
        failure = errno;
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(name.constData());
        error = describeErrno(failure);
        return {};
    }
    return name;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString writeNewFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    QString error;
    const QByteArray temp = writeTemporary(target, bytes, newFileMode(), error);
    if (temp.isEmpty())
        return error;
    // Renaming without replacing: the check for a file in the way and the rename are one
    // step. Where the file system cannot do that, a hard link does the same.
    int result =
        ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        result = ::link(temp.constData(), target.constData());
        const int linkErrno = errno;
        ::unlink(temp.constData());
        errno = linkErrno;
    }
    if (result != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return e == EEXIST ? QStringLiteral("ya existe") : describeErrno(e);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return {};
}

QString replaceFile(const QString& path, const QByteArray& bytes, qint64 expectedLength) {
    const QByteArray target = QFile::encodeName(path);
    struct stat before {};
    if (::stat(target.constData(), &before) != 0)
        return describeErrno(errno);
    QString error;
    const QByteArray temp = writeTemporary(target, bytes, before.st_mode & 07777, error);
    if (temp.isEmpty())
        return error;
    struct stat now {};
    if (::stat(target.constData(), &now) != 0 || now.st_size != expectedLength ||
        now.st_ino != before.st_ino) {
        ::unlink(temp.constData());
        return QStringLiteral("el temario ha cambiado mientras se preparaba; no se ha tocado");
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return describeErrno(e);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return {};
}

} // namespace trasvelo::temario
