/*
 * Reports output failures instead of losing them, and copes with standard descriptors that were
 * closed at the start. holdClosedStandardDescriptors must run before other files are opened, while
 * the low numbers are still free. A DescriptorOutput remembers its first errno, finish() hands it
 * over, and outputFailure puts such a value into words.
 */
#include "companion/standard_streams.h"

#include "platform/file_system.h"
#include "platform/posix_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace trasvelo::temario {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DescriptorOutput::writeData(const char* data, qint64 size) {
    if (failure_ != 0)
        return -1;
    if (!posixio::writeAll(fd_, data, size)) {
        failure_ = errno;
        return -1;
    }
    return size;
}

int DescriptorOutput::finish() {
    QIODevice::close();
    // A close error is recorded only when no write failed before it; fd_ then becomes -1, so a
    // second finish() closes nothing.
    if (fd_ >= 0 && ::close(fd_) != 0 && failure_ == 0)
        failure_ = errno;
    fd_ = -1;
    return failure_;
}

void holdClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, and the ones below are open by now.
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd)
            ::close(held);
    }
}

QString outputFailure(int e) {
    if (e == EBADF)
        return QStringLiteral("la salida estándar está cerrada o no admite escritura");
    return QStringLiteral("no se ha podido escribir en la salida estándar: %1")
        .arg(describeFileError(fileErrorFromErrno(e)));
}

} // namespace trasvelo::temario
