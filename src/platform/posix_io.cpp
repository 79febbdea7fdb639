/*
 * Wraps POSIX calls so that short and interrupted transfers are carried on to the end.
 * copyAndFlush reads with pread at a running position and hands each block to writeAll, so no byte
 * is lost or repeated, and one fsync closes the copy. Failures travel in errno or as its value.
 */
#include "platform/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace trasvelo::posixio {

Descriptor::~Descriptor() {
    if (fd >= 0)
        ::close(fd);
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeAll(int fd, const char* data, qint64 n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= w;
    }
    return true;
}

int copyAndFlush(int in, int out, bool* readFailed, qint64 length, qint64* copied) {
    if (readFailed)
        *readFailed = false;
    if (copied)
        *copied = 0;
    qint64 done = 0;
    char buffer[64 * 1024];
    while (length < 0 || done < length) {
        // A length of 100000 is asked for as 65536 and then 34464 bytes when no read falls short;
        // a negative length reads on until pread gives 0.
        const qint64 want =
            length < 0 ? qint64(sizeof buffer) : qMin<qint64>(length - done, sizeof buffer);
        const ssize_t r = ::pread(in, buffer, size_t(want), off_t(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (readFailed)
                *readFailed = true;
            return errno;
        }
        if (r == 0)
            break;
        if (!writeAll(out, buffer, r))
            return errno;
        done += r;
        if (copied)
            *copied = done;
    }
    return ::fsync(out) == 0 ? 0 : errno;
}

} // namespace trasvelo::posixio
