#include "platform/safe_write.h"

#include "platform/file_maintenance.h"
#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/pending_file.h"
#include "platform/posix_io.h"
#include "platform/write_lock.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {
namespace {

QString describeErrno(int e) {
    return describeFileError(fileErrorFromErrno(e));
}

using posixio::Descriptor;
using posixio::syncFolder;

const QString ReadOnly = QStringLiteral("el temario es de solo lectura; no se ha tocado");
const QString Changed =
    QStringLiteral("el temario ha cambiado mientras se preparaba; no se ha tocado");

QString busy() {
    return QStringLiteral("otro programa está escribiendo en el temario desde hace %1 s; no se "
                          "ha tocado")
        .arg(writelock::CompanionWaitMs / 1000);
}

// The folder of a path, as the system names it.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new file of the folder of `path` holding `bytes`, flushed to the disk, with `mode`
// (that of any new file when not given). "" or why not.
QString writePending(PendingFile& file, const QByteArray& path, const QByteArray& bytes,
                     std::optional<mode_t> mode) {
    if (const int e = file.open(folderOf(path), CompanionTemporaryPrefix, mode))
        return describeErrno(e);
    if (!posixio::writeAll(file.fd(), bytes.constData(), bytes.size()) || ::fsync(file.fd()) != 0)
        return describeErrno(errno);
    return {};
}

// Opens the file at `path` (a link followed) and takes its write lock, where the name still
// leads to that file once the lock is held: a replacement (a rename) puts another file
// under the name, and then the name is opened again. "" or why not.
QString openLocked(const QByteArray& path, int flags, Descriptor& file) {
    for (int attempt = 0;; ++attempt) {
        file.fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC);
        if (file.fd < 0) {
            if (errno == ENOENT)
                return QStringLiteral("el temario ha desaparecido mientras se preparaba");
            return describeErrno(errno);
        }
        if (const int e = writelock::lock(file.fd, writelock::CompanionWaitMs))
            return e == EWOULDBLOCK ? busy() : describeErrno(e);
        if (writelock::namesOpenFile(path, file.fd))
            return {};
        ::close(file.fd);
        file.fd = -1;
        if (attempt == 10)
            return Changed;
    }
}

} // namespace

QString writeNewFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = nativeName(path);
    PendingFile file;
    if (QString error = writePending(file, target, bytes, std::nullopt); !error.isEmpty())
        return error;
    if (const int e = file.placeAsNew(target))
        return e == EEXIST ? QStringLiteral("ya existe") : describeErrno(e);
    syncFolder(folderOf(target));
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

bool FileVersion::sameContentsAs(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

QString readWholeFile(const QString& path, QByteArray& bytes, FileVersion* version) {
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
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
        return ReadOnly;
    else if (refusal == fileerr::FileNotFound)
        return QStringLiteral("el temario ha desaparecido mientras se preparaba");
    else if (refusal != 0)
        return describeFileError(refusal);
    struct stat now {};
    if (::stat(nativeName(path).constData(), &now) != 0)
        return describeErrno(errno);
    if (!FileVersion::of(now).sameContentsAs(read))
        return Changed;
    return {};
}

QString replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& read) {
    if (QString refusal = replaceRefusal(path, read); !refusal.isEmpty())
        return refusal;
    const QByteArray target = nativeName(path);
    PendingFile file;
    if (QString error = writePending(file, target, bytes, read.mode & 07777); !error.isEmpty())
        return error;
    // From the last check to the new file taking the name, no save of the main window can
    // come between: it waits for the lock, and then finds that its file was replaced.
    Descriptor old;
    if (QString error = openLocked(target, O_RDONLY, old); !error.isEmpty())
        return error;
    if (QString refusal = replaceRefusal(path, read); !refusal.isEmpty())
        return refusal;
    if (const int e = file.placeOver(target))
        return describeErrno(e);
    syncFolder(folderOf(target));
    return {};
}

Appended appendRecords(const QString& path, const QByteArray& records, qint64 recordLength,
                       qint64 most) {
    Appended appended;
    const QByteArray target = nativeName(path);
    Descriptor file;
    struct stat info {};
    if (appended.error = openLocked(target, O_RDWR, file); !appended.error.isEmpty()) {
        // The same rule as the main window's: a topic without write permission is
        // read-only, also for an administrator, whom the opening alone would not stop.
        if (writeRefusal(path) == fileerr::PermissionDenied)
            appended.error = ReadOnly;
        return appended;
    }
    if (::fstat(file.fd, &info) != 0) {
        appended.error = describeErrno(errno);
        return appended;
    }
    if (!S_ISREG(info.st_mode)) {
        appended.error = describeFileError(fileerr::PathFileAccess);
        return appended;
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        appended.error = ReadOnly;
        return appended;
    }
    // Counted under the lock: whatever was added before it is kept.
    appended.before = info.st_size / recordLength;
    if (appended.before + records.size() / recordLength > most) {
        appended.noRoom = true;
        return appended;
    }
    const off_t at = off_t(appended.before * recordLength);
    qint64 done = 0;
    int failure = 0;
    while (done < records.size() && failure == 0) {
        const ssize_t w = ::pwrite(file.fd, records.constData() + done,
                                   size_t(records.size() - done), at + off_t(done));
        if (w >= 0)
            done += w;
        else if (errno != EINTR)
            failure = errno;
    }
    if (failure == 0 && ::fdatasync(file.fd) != 0)
        failure = errno;
    if (failure != 0) {
        // Nothing of the import stays: the file goes back to its old length.
        if (::ftruncate(file.fd, info.st_size) == 0)
            ::fdatasync(file.fd);
        appended.error = describeErrno(failure);
    }
    return appended;
}

QString removeIfUnchanged(const QString& path, const FileVersion& read, bool* changed) {
    *changed = false;
    const QByteArray target = nativeName(path);
    Descriptor file;
    if (QString error = openLocked(target, O_RDONLY | O_NOFOLLOW, file); !error.isEmpty())
        return error;
    struct stat now {};
    if (::fstat(file.fd, &now) != 0)
        return describeErrno(errno);
    if (!FileVersion::of(now).sameContentsAs(read)) {
        *changed = true; // a question saved in it meanwhile keeps it
        return {};
    }
    if (::unlink(target.constData()) != 0)
        return describeErrno(errno);
    syncFolder(folderOf(target));
    return {};
}

QString changeWholeFile(const QString& path, const FileChange& change, int waitMs, bool* written) {
    if (written)
        *written = false;
    const QByteArray target = nativeName(path);
    const QString busy =
        QStringLiteral("otro programa lo está escribiendo desde hace %1 s").arg(waitMs / 1000);
    // A round begins again only when another run made or replaced the file between the
    // opening and the lock; the rounds, and the waits for the lock, take at most `waitMs`.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = waitMs - waited.elapsed();
        if (left <= 0)
            return busy;
        Descriptor old(::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (old.fd < 0 && errno != ENOENT)
            return describeErrno(errno);
        if (old.fd < 0) {
            const std::optional<QByteArray> bytes = change(nullptr);
            if (!bytes)
                return {};
            PendingFile file;
            if (QString error = writePending(file, target, *bytes, std::nullopt); !error.isEmpty())
                return error;
            if (const int e = file.placeAsNew(target)) {
                // Another run made it meanwhile: change that one. A link that leads nowhere
                // holds the name, though, and is never replaced.
                struct stat link {};
                if (e == EEXIST && ::lstat(target.constData(), &link) == 0 &&
                    S_ISLNK(link.st_mode) && ::access(target.constData(), F_OK) != 0)
                    return QStringLiteral("es un enlace a algo que no existe");
                if (e == EEXIST)
                    continue;
                return describeErrno(e);
            }
            syncFolder(folderOf(target));
            if (written)
                *written = true;
            return {};
        }
        if (const int e = writelock::lock(old.fd, int(left)))
            return e == EWOULDBLOCK ? busy : describeErrno(e);
        if (!writelock::namesOpenFile(target, old.fd))
            continue; // replaced before the lock was had: the new one is read
        struct stat info {};
        if (::fstat(old.fd, &info) != 0)
            return describeErrno(errno);
        if (!S_ISREG(info.st_mode))
            return describeFileError(fileerr::PathFileAccess);
        QByteArray bytes;
        for (;;) {
            char piece[1 << 16];
            const ssize_t n = ::read(old.fd, piece, sizeof piece);
            if (n == 0)
                break;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return describeErrno(errno);
            bytes.append(piece, qsizetype(n));
        }
        const std::optional<QByteArray> changed = change(&bytes);
        if (!changed)
            return {};
        // The same rule as for a topic: a file without write permission is read-only.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            writeRefusal(path) == fileerr::PermissionDenied)
            return QStringLiteral("es de solo lectura");
        PendingFile file;
        if (QString error = writePending(file, target, *changed, info.st_mode & 07777);
            !error.isEmpty())
            return error;
        if (const int e = file.placeOver(target))
            return describeErrno(e);
        syncFolder(folderOf(target));
        if (written)
            *written = true;
        return {};
    }
}

} // namespace trasvelo
