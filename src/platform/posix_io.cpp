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

int copyAndFlush(int in, int out, bool* readFailed) {
    if (readFailed)
        *readFailed = false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t r = ::read(in, buffer, sizeof buffer);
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
    }
    return ::fsync(out) == 0 ? 0 : errno;
}

int copyStartAndFlush(int in, qint64 length, int out, qint64* copied, bool* readFailed) {
    *copied = 0;
    *readFailed = false;
    char buffer[64 * 1024];
    while (*copied < length) {
        const ssize_t r = ::pread(in, buffer, size_t(qMin<qint64>(length - *copied, sizeof buffer)),
                                  off_t(*copied));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            *readFailed = true;
            return errno;
        }
        if (r == 0)
            break;
        if (!writeAll(out, buffer, r))
            return errno;
        *copied += r;
    }
    return ::fsync(out) == 0 ? 0 : errno;
}

} // namespace trasvelo::posixio
