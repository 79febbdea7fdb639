#include "platform/file_maintenance.h"

#include "platform/file_system.h"
#include "platform/posix_io.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace trasvelo {
namespace {

using posixio::syncFolder;

// Copies the open source into the open destination and flushes it. 0 or an error number.
int copyContents(int in, int out) {
    bool readFailed = false;
    const int e = posixio::copyAndFlush(in, out, &readFailed);
    return e == 0 ? 0
                  : copyErrorFromErrno(e, readFailed ? CopySide::Source : CopySide::Destination);
}

// The program's own temporary copies on a medium: the prefix, the topic's file name, a dot
// and six letters or digits.
constexpr char TemporaryPrefix[] = ".trasvelo.";
constexpr int TemporarySuffix = 6;

bool isOwnTemporary(const QByteArray& name) {
    const qsizetype prefix = qsizetype(sizeof TemporaryPrefix) - 1;
    if (!name.startsWith(TemporaryPrefix) || name.size() < prefix + 2 + TemporarySuffix)
        return false;
    if (name.at(name.size() - TemporarySuffix - 1) != '.')
        return false;
    for (qsizetype i = name.size() - TemporarySuffix; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary copies that a copy cut short (a crash, a medium pulled out) left in
// the medium's folder. Only plain files of the program's own naming go.
void removeLeftoverTemporaries(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return; // the copy itself reports a folder it cannot use
    QList<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        struct stat st {};
        if (isOwnTemporary(name) &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            leftovers.append(name);
    }
    for (const QByteArray& name : leftovers)
        ::unlinkat(::dirfd(dir), name.constData(), 0);
    ::closedir(dir);
}

// Copies the open source, from its start, to a new temporary file in `folder` and renames it
// to `name`, over any file of that name. 0 or an error number; a failed attempt removes its
// temporary file and leaves everything else as it was.
int copyThroughTemporary(int in, mode_t mode, const QByteArray& folder, const QByteArray& name) {
    if (::lseek(in, 0, SEEK_SET) < 0)
        return copyErrorFromErrno(errno, CopySide::Source);
    QByteArray temporary =
        folder + '/' + TemporaryPrefix + name + '.' + QByteArray(TemporarySuffix, 'X');
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0)
        return copyErrorFromErrno(errno, CopySide::Destination);
    ::fchmod(out, mode & 0777); // some media keep no permissions: not an error

    int error = copyContents(in, out);
    if (::close(out) != 0 && error == 0)
        error = copyErrorFromErrno(errno, CopySide::Destination);
    const QByteArray destination = folder + '/' + name;
    if (error == 0 && ::rename(temporary.constData(), destination.constData()) != 0)
        error = copyErrorFromErrno(errno, CopySide::Destination);
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

// Whether `size` bytes would fit on the medium of `folder` once the old copy were removed.
// Only a plain file with no other name frees its room; a medium that does not tell its free
// room is given the benefit of the doubt.
bool fitsWithoutOldCopy(const QByteArray& folder, const QByteArray& oldCopy, off_t size) {
    struct stat old {};
    if (::lstat(oldCopy.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return false;
    struct statvfs fs {};
    if (::statvfs(folder.constData(), &fs) != 0 || fs.f_frsize == 0)
        return true;
    const unsigned long long unit = fs.f_frsize;
    const unsigned long long needed =
        (static_cast<unsigned long long>(size) + unit - 1) / unit * unit;
    const unsigned long long freed =
        old.st_nlink == 1 ? static_cast<unsigned long long>(old.st_blocks) * 512 : 0;
    return needed <= static_cast<unsigned long long>(fs.f_bavail) * unit + freed;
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

int PosixFileMaintenance::fsyncFolder(int folder) {
    return ::fsync(folder) == 0 ? 0 : errno;
}

int PosixFileMaintenance::flushFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int e = fsyncFolder(fd);
    ::close(fd);
    switch (e) {
    // The file system cannot flush a folder: its renames are as durable as it makes them.
    case EINVAL:
    case EROFS:
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOSYS:
        return 0;
    default:
        return e;
    }
}

int PosixFileMaintenance::copyFile(const QString& source, const QString& destination) {
    const QFileInfo target(destination);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0)
        return copyErrorFromErrno(errno, CopySide::Destination);
    if (!S_ISDIR(st.st_mode))
        return fileerr::DeviceUnavailable;

    // Without waiting: a pipe put under the topic's name is refused, not waited on.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return copyErrorFromErrno(errno, CopySide::Source);
    struct stat sourceStat {};
    if (::fstat(in, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) {
        ::close(in);
        return fileerr::FileNotFound;
    }

    removeLeftoverTemporaries(folder);
    int error = copyThroughTemporary(in, sourceStat.st_mode, folder, name);
    const QByteArray oldCopy = folder + '/' + name;
    if (error == fileerr::DiskFull && fitsWithoutOldCopy(folder, oldCopy, sourceStat.st_size)) {
        // The copy does not fit beside the old one. The topic itself is still in the program
        // folder, so the old copy may make room for the new.
        if (::unlink(oldCopy.constData()) == 0)
            error = copyThroughTemporary(in, sourceStat.st_mode, folder, name);
    }
    ::close(in);
    if (error != 0)
        return error;
    if (const int e = flushFolder(folder); e != 0)
        return copyErrorFromErrno(e, CopySide::Destination);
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
