#include "platform/pending_file.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {
namespace {

constexpr const char* TemporaryPrefixes[] = {CompanionTemporaryPrefix, ProgramTemporaryPrefix};
constexpr int SuffixLength = 6;

bool hasTemporaryName(const QByteArray& name) {
    for (const char* prefix : TemporaryPrefixes) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

QByteArray randomSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(SuffixLength, 'x');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return suffix;
}

// The path under which the system shows an open descriptor; linkat gives an unnamed file a
// name through it (a link by the descriptor itself needs a privilege).
QByteArray descriptorPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Whether `path`, not followed if a link, is the file open as `fd`.
bool isOpenFile(const QByteArray& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

PendingFile::~PendingFile() {
    if (!name_.isEmpty())
        ::unlink(name_.constData());
    if (fd_ >= 0)
        ::close(fd_);
}

int PendingFile::open(const QByteArray& folder, const QByteArray& prefix,
                      std::optional<mode_t> mode, bool unnamed) {
    folder_ = folder.isEmpty() ? QByteArray(".") : folder;
    prefix_ = prefix;
    removeLeftoverPendingFiles(folder_);
    fd_ = -1;
    if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno; // the folder itself cannot take a new file
        unnamed_ = fd_ >= 0;
        // Held from the start, for the moment it has a temporary name (placeOver).
        if (unnamed_)
            ::flock(fd_, LOCK_EX | LOCK_NB);
    }
    if (fd_ < 0) {
        if (const int e = openNamed())
            return e;
    }
    if (mode && ::fchmod(fd_, *mode) != 0)
        return errno;
    return 0;
}

int PendingFile::openNamed() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder_ + '/' + prefix_ + randomSuffix();
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno;
        // Locked at once; a run cleaning the folder may have taken the file for a leftover
        // in the moment before and removed it: then another name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isOpenFile(name, fd)) {
            fd_ = fd;
            name_ = name;
            return 0;
        }
        ::close(fd);
    }
    return EEXIST;
}

int PendingFile::linkUnderTemporaryName(QByteArray* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = folder_ + '/' + prefix_ + randomSuffix();
        if (::linkat(AT_FDCWD, descriptorPath(fd_).constData(), AT_FDCWD, name->constData(),
                     AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int PendingFile::placeAsNew(const QByteArray& target) {
    if (unnamed_) {
        // A link never replaces: anything of that name makes it fail with EEXIST.
        if (::linkat(AT_FDCWD, descriptorPath(fd_).constData(), AT_FDCWD, target.constData(),
                     AT_SYMLINK_FOLLOW) != 0)
            return errno;
        unnamed_ = false;
        return 0;
    }
    // Renaming without replacing: the check for a file in the way and the rename are one
    // step. Where the file system cannot do that, a hard link does the same.
    if (::renameat2(AT_FDCWD, name_.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0) {
        name_.clear();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(name_.constData(), target.constData()) != 0)
        return errno;
    ::unlink(name_.constData());
    name_.clear();
    return 0;
}

int PendingFile::placeOver(const QByteArray& target) {
    if (unnamed_) {
        if (const int e = linkUnderTemporaryName(&name_)) {
            name_.clear();
            return e;
        }
        unnamed_ = false;
    }
    if (::rename(name_.constData(), target.constData()) != 0)
        return errno;
    name_.clear();
    return 0;
}

void removeLeftoverPendingFiles(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return; // whoever writes there says why the folder cannot be used
    QList<QByteArray> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (hasTemporaryName(name))
            candidates.append(name);
    }
    for (const QByteArray& name : candidates) {
        // Never through a link, never a pipe or a device, never waiting.
        const int fd = ::openat(::dirfd(dir), name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat open {};
        struct stat named {};
        // Free of its lock: the run that made it is gone. Still the same file under that
        // name once the lock is taken: removed.
        if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(dir), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == open.st_dev && named.st_ino == open.st_ino)
            ::unlinkat(::dirfd(dir), name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace trasvelo
