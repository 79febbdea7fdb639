#include "platform/file_maintenance.h"

#include "platform/file_system.h"
#include "platform/posix_io.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {
namespace {

using posixio::syncFolder;
using posixio::writeAll;

// Copies the open source into the open destination and flushes it. 0 or an error number.
int copyContents(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t r = ::read(in, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return copyErrorFromErrno(errno, CopySide::Source);
        }
        if (r == 0)
            break;
        if (!writeAll(out, buffer, r))
            return copyErrorFromErrno(errno, CopySide::Destination);
    }
    // A full device often shows only when the data is flushed.
    if (::fsync(out) != 0)
        return copyErrorFromErrno(errno, CopySide::Destination);
    return 0;
}

} // namespace

int copyErrorFromErrno(int e, CopySide side) {
    if (side == CopySide::Source) {
        switch (e) {
        case ENOENT:
        case ENOTDIR:
            return fileerr::FileNotFound;
        case EACCES:
        case EPERM:
            return fileerr::PermissionDenied;
        default:
            return fileerr::Other;
        }
    }
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case EIO:
    case ESTALE:
        // On the medium's side these mean the medium is gone or cannot be read.
        return fileerr::DeviceUnavailable;
    default:
        return fileErrorFromErrno(e);
    }
}

int PosixFileMaintenance::copyFile(const QString& source, const QString& destination) {
    const QFileInfo target(destination);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return copyErrorFromErrno(errno, CopySide::Destination);
    if (!S_ISDIR(st.st_mode))
        return fileerr::DeviceUnavailable;

    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return copyErrorFromErrno(errno, CopySide::Source);
    struct stat sourceStat {};
    if (::fstat(in, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) {
        ::close(in);
        return fileerr::FileNotFound;
    }

    // A hidden temporary beside the old copy; the old copy stays whole until the rename.
    QByteArray temporary =
        folder + '/' + '.' + QFile::encodeName(target.fileName()) + QByteArrayLiteral(".XXXXXX");
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return copyErrorFromErrno(e, CopySide::Destination);
    }
    ::fchmod(out, sourceStat.st_mode & 0777); // some media keep no permissions: not an error

    int error = copyContents(in, out);
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = copyErrorFromErrno(errno, CopySide::Destination);
    if (error == 0 &&
        ::rename(temporary.constData(), QFile::encodeName(destination).constData()) != 0)
        error = copyErrorFromErrno(errno, CopySide::Destination);
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    syncFolder(folder);
    return 0;
}

int writeRefusal(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT ? fileerr::FileNotFound : fileErrorFromErrno(errno);
    // The counterpart of a read-only attribute, which keeps a file even from an
    // administrator.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return fileerr::PermissionDenied;
    if (::access(native.constData(), W_OK) != 0)
        return fileErrorFromErrno(errno);
    return 0;
}

int PosixFileMaintenance::removeFile(const QString& path) {
    if (const int refusal = writeRefusal(path); refusal != 0)
        return refusal;
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0)
        return fileErrorFromErrno(errno);
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return 0;
}

} // namespace trasvelo
