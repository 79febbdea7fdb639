/*
 * Checks the first bytes of a write-ahead log with plain file reads. readWalHeader opens the file,
 * has readAt fetch the 32-byte header and then one frame, and accepts each only when its checksum
 * comes out as stored. The running sum ties the two steps: the frame's checksum continues from the
 * header's, so the header has to be summed first.
 */
#include "journal/wal_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace trasvelo {

namespace {

// The two differ only in the lowest bit, which picks the word order for the checksum; the fields
// themselves are read big-endian in both cases.
constexpr quint32 MagicLittleEndian = 0x377f0682; // checksums of little-endian words
constexpr quint32 MagicBigEndian = 0x377f0683;    // of big-endian words
constexpr quint32 FormatVersion = 3007000;
constexpr int HeaderSize = 32;
constexpr int FrameHeaderSize = 24;

quint32 bigEndian(const uchar* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint32 littleEndian(const uchar* p) {
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | quint32(p[0]);
}

// SQLite's checksum of the WAL: over pairs of 32-bit words, carried on from `s`.
void checksum(const uchar* data, int size, bool bigEndianWords, quint32 s[2]) {
    for (int i = 0; i + 8 <= size; i += 8) {
        const quint32 x0 = bigEndianWords ? bigEndian(data + i) : littleEndian(data + i);
        const quint32 x1 = bigEndianWords ? bigEndian(data + i + 4) : littleEndian(data + i + 4);
        // Unsigned sums wrap, and the second line needs the s[0] just updated: the words 1, 2 take
        // {0, 0} to {1, 3}, and then 3, 4 give {7, 14}.
        s[0] += x0 + s[1];
        s[1] += x1 + s[0];
    }
}

// Fills the whole of `out`, whose size is the length asked for. Short reads are continued and
// interrupted ones repeated; an end of file before the last byte is a failure.
bool readAt(int fd, qint64 offset, QByteArray& out) {
    qint64 done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(out.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString walPathOf(const QString& journalPath) {
    return journalPath + QStringLiteral("-wal");
}

WalHeader readWalHeader(const QString& walPath) {
    WalHeader h;
    const int fd = ::open(QFile::encodeName(walPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return h;
    QByteArray header(HeaderSize, '\0');
    if (readAt(fd, 0, header)) {
        const auto* p = reinterpret_cast<const uchar*>(header.constData());
        const quint32 magic = bigEndian(p);
        const quint32 pageSize = bigEndian(p + 8);
        const bool big = magic == MagicBigEndian;
        quint32 sum[2] = {0, 0};
        checksum(p, 24, big, sum);
        h.valid = (magic == MagicBigEndian || magic == MagicLittleEndian) &&
                  bigEndian(p + 4) == FormatVersion && sum[0] == bigEndian(p + 24) &&
                  sum[1] == bigEndian(p + 28);
        if (h.valid) {
            h.salt1 = bigEndian(p + 16);
            h.salt2 = bigEndian(p + 20);
            // The first frame: its header, then its page; its checksum carries on the header's.
            const bool sizeSound =
                pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
            // Bounding the size first keeps the buffer small: a page of 4096 bytes makes one of
            // 4120.
            QByteArray frame(sizeSound ? FrameHeaderSize + int(pageSize) : 0, '\0');
            if (sizeSound && readAt(fd, HeaderSize, frame)) {
                const auto* f = reinterpret_cast<const uchar*>(frame.constData());
                // The sum covers the frame header's first 8 bytes and the page, but not the salts
                // at 8 to 15, which are compared on their own.
                checksum(f, 8, big, sum);
                checksum(f + FrameHeaderSize, int(pageSize), big, sum);
                h.hasFrames = bigEndian(f + 8) == h.salt1 && bigEndian(f + 12) == h.salt2 &&
                              sum[0] == bigEndian(f + 16) && sum[1] == bigEndian(f + 20);
            }
        }
    }
    ::close(fd);
    return h;
}

} // namespace trasvelo
