#include "platform/posix_file_system.h"

#include "platform/native_names.h"
#include "platform/posix_io.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {
namespace {

class PosixOpenFile : public OpenFile {
  public:
    PosixOpenFile(int fd, bool created, QByteArray path, QByteArray folder, int lockWaitMs)
        : fd_(fd), created_(created), path_(std::move(path)), folder_(std::move(folder)),
          lockWaitMs_(lockWaitMs) {}
    ~PosixOpenFile() override { close(); }

    qint64 length() override {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            return 0;
        return st.st_size;
    }

    int readAt(qint64 offset, char* data, qint64 n, qint64* got) override {
        *got = 0;
        while (*got < n) {
            const ssize_t r = ::pread(fd_, data + *got, size_t(n - *got), off_t(offset + *got));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                return fileErrorFromErrno(errno);
            }
            if (r == 0)
                break;
            *got += r;
        }
        return 0;
    }

    int writeAt(qint64 offset, const QByteArray& data) override {
        qint64 done = 0;
        while (done < data.size()) {
            const ssize_t w = ::pwrite(fd_, data.constData() + done, size_t(data.size() - done),
                                       off_t(offset + done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return fileErrorFromErrno(errno);
            }
            done += w;
        }
        // A confirmed save must survive a crash or a power cut right after it.
        if (::fdatasync(fd_) != 0)
            return fileErrorFromErrno(errno);
        if (created_) {
            // The file itself is new: make its directory entry durable too, once.
            posixio::syncFolder(folder_);
            created_ = false;
        }
        return 0;
    }

    int lockForWriting() override {
        if (const int e = writelock::lock(fd_, lockWaitMs_))
            return e == EWOULDBLOCK ? fileerr::PermissionDenied : fileErrorFromErrno(e);
        if (!writelock::namesOpenFile(path_, fd_)) {
            writelock::unlock(fd_);
            return fileerr::PathFileAccess;
        }
        return 0;
    }

    void unlock() override { writelock::unlock(fd_); }

    void close() override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
    bool created_;
    QByteArray path_;
    QByteArray folder_;
    int lockWaitMs_;
};

} // namespace

bool PosixFileSystem::exists(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QStringList PosixFileSystem::listFiles(const QString& folder) {
    // Ordinary files only (a link to one counts), as a folder listing shows them: no hidden
    // files, devices, pipes, sockets or dangling links.
    QDir dir(folder);
    return dir.entryList(QDir::Files, QDir::Unsorted);
}

int PosixFileSystem::openRandom(const QString& path, std::unique_ptr<OpenFile>& out) {
    out.reset();
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return fileerr::BadFileName;
    const QByteArray native = nativeName(path);
    bool existed = ::access(native.constData(), F_OK) == 0;
    int fd = -1;
    if (!existed) {
        // A new file is made only as a new entry of the folder: never through a link that
        // points elsewhere.
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            struct stat link {};
            if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode))
                return fileerr::PathFileAccess;
            existed = true; // made by someone else in the meantime
        }
    }
    if (existed) {
        // Without waiting: a pipe put under the name would keep the window in its open.
        fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // Readable but not writable: sessions and printing still work, a save fails later.
            fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    if (fd < 0)
        return fileErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fileerr::PathFileAccess;
    }
    // Only a file made by this opening needs its folder later, to make the new entry durable.
    const QByteArray folder =
        existed ? QByteArray() : QFile::encodeName(QFileInfo(path).absolutePath());
    out = std::make_unique<PosixOpenFile>(fd, !existed, native, folder, lockWaitMs);
    return 0;
}

} // namespace trasvelo
