/*
 * Puts whole files on disk through a temporary neighbour that is renamed into place, and reads
 * them back with a stamp of their state. A replacement starts with readWholeFile, whose
 * FileVersion the caller hands to replaceFile; it is compared with the file on disk before and
 * after the temporary is written. New files have no such stamp and depend on a step that fails if
 * the name is taken. Errors travel as text, an empty string meaning success.
 */
#include "companion/safe_write.h"

#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "platform/posix_io.h"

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

using posixio::syncFolder;

// A temporary file beside `path`, holding `bytes`, flushed to the disk, with `mode`.
// Returns its name, or "" with `error` set.
QByteArray writeTemporary(const QByteArray& path, const QByteArray& bytes, mode_t mode,
                          QString& error) {
    // The target's own folder is used because rename and link cannot cross file systems.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    QByteArray name = folder + "/.trasvelo-temario-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = describeErrno(errno);
        return {};
    }
    // Keeps the first errno: later steps are skipped once it is set, but the descriptor is still
    // closed, and a failing close must not hide the earlier cause.
    int failure = 0;
    if (!posixio::writeAll(fd, bytes.constData(), bytes.size()))
        failure = errno;
    // mkstemp creates the file for its owner alone, so the wanted mode is set explicitly; fchmod
    // ignores the umask, which is why newFileMode applies it beforehand.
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
    // The umask can be read only by setting another, so it is put back at once. A mask of 022
    // gives 0644.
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
        // unlink may overwrite errno, and the test for EEXIST below needs the one from link.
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

FileVersion FileVersion::of(const struct stat& info) {
    FileVersion v;
    v.device = info.st_dev;
    v.inode = info.st_ino;
    v.size = info.st_size;
    v.modified = info.st_mtim;
    v.mode = info.st_mode;
    return v;
}

// The mode is left out, so a change of permissions alone is not a change of contents.
bool FileVersion::sameContentsAs(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

QString readWholeFile(const QString& path, QByteArray& bytes, FileVersion* version) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return describeErrno(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int e = errno;
        ::close(fd);
        return describeErrno(e);
    }
    bytes = QByteArray(qsizetype(qMax<off_t>(info.st_size, 0)), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        // A read into a full buffer would ask for 0 bytes and get 0 back, which looks like the end
        // of the file, so 64 KiB of room is added even when the size was right. A file of 1000
        // bytes fills the buffer, grows it to 66536, then reads 0 and is cut back to 1000.
        if (got == bytes.size()) // the file may have grown since fstat
            bytes.resize(got + (qsizetype(1) << 16));
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return describeErrno(e);
        }
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    if (version)
        *version = FileVersion::of(info);
    return {};
}

QString replaceRefusal(const QString& path, const FileVersion& read) {
    // The same rule as the main window's: a topic without write permission is read-only.
    if (const int refusal = writeRefusal(path); refusal == fileerr::PermissionDenied)
        return QStringLiteral("el temario es de solo lectura; no se ha tocado");
    else if (refusal == fileerr::FileNotFound)
        return QStringLiteral("el temario ha desaparecido mientras se preparaba");
    else if (refusal != 0)
        return describeFileError(refusal);
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0)
        return describeErrno(errno);
    if (!FileVersion::of(now).sameContentsAs(read))
        return QStringLiteral("el temario ha cambiado mientras se preparaba; no se ha tocado");
    return {};
}

QString replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& read) {
    // Refusing here spares writing a temporary that could not be used.
    if (QString refusal = replaceRefusal(path, read); !refusal.isEmpty())
        return refusal;
    const QByteArray target = QFile::encodeName(path);
    QString error;
    // st_mode also carries the file type; 07777 keeps the permission, set-id and sticky bits.
    const QByteArray temp = writeTemporary(target, bytes, read.mode & 07777, error);
    if (temp.isEmpty())
        return error;
    if (QString refusal = replaceRefusal(path, read); !refusal.isEmpty()) {
        ::unlink(temp.constData());
        return refusal;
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
