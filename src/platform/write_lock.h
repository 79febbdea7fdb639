#pragma once

#include <QByteArray>

namespace trasvelo {

// The lock every writer of a topic file holds while it writes: the main window when it
// saves a question (added or edited), trasvelo-temario when it adds to a topic, replaces
// one or removes one. It is an advisory lock of the whole file (flock), taken on an open
// descriptor and let go when that descriptor is closed, also when its process dies, so a
// crash never leaves a topic locked.
//
// A writer that replaces a file puts another file under its name, and a lock belongs to the
// file, not to the name: so whoever takes the lock checks next that the name still leads to
// the file it has open (`namesOpenFile`), and otherwise opens the name again.
namespace writelock {

// How long the main window waits for a topic that another program is writing before its
// save says that the file is in use: the other program holds it for one write.
constexpr int ProgramWaitMs = 3000;
// How long trasvelo-temario waits.
constexpr int CompanionWaitMs = 10000;

// Takes the lock on `fd`, waiting at most `waitMs` milliseconds for another holder to let
// go. 0, EWOULDBLOCK when it is still held after the wait, or the errno value of a failure.
// A file system that keeps no locks (ENOLCK, EOPNOTSUPP) is no failure: there the lock is
// only as good as the file system.
int lock(int fd, int waitMs);
// Lets the lock go (closing the descriptor does too).
void unlock(int fd);

// Whether `path` still leads to the file open as `fd` (following links). False when the
// name is gone or is another file now.
bool namesOpenFile(const QByteArray& path, int fd);

} // namespace writelock
} // namespace trasvelo
