#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace trasvelo::posixio {

// An open descriptor, closed when this goes (which also lets go of a lock taken on it).
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int open) : fd(open) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
};

// Makes a folder's entries durable (a new file, a rename or an unlink in it). Best effort:
// some file systems cannot sync a folder.
void syncFolder(const QByteArray& folder);

// Writes all of `data` to `fd`, going on after an interrupted write. On failure returns
// false with errno set.
bool writeAll(int fd, const char* data, qint64 n);

// Copies `in`, read from its start whatever its offset, into `out`, and flushes `out` (a
// full device often shows only then): all of it, or with `length` at most that many bytes.
// 0, or an errno value; `readFailed`, when given, tells whether it was reading `in` that
// failed rather than writing or flushing `out`; `copied`, when given, gets how many bytes
// were copied (fewer than `length` when `in` ends sooner).
int copyAndFlush(int in, int out, bool* readFailed = nullptr, qint64 length = -1,
                 qint64* copied = nullptr);

} // namespace trasvelo::posixio
