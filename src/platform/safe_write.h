#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace trasvelo {

// Writing a whole file so that a crash or a failure leaves either the old file or the new
// one: the bytes go to a new file of the same folder that has no name yet (an unnamed
// file, or a hidden temporary one where the file system has none: platform/pending_file.h),
// which is flushed to the disk and then given its name; the folder is flushed too. A run
// killed meanwhile leaves nothing (or a temporary file that the next run removes). The
// temporary name begins with ".trasvelo-temario-" and does not end in ".pre", so the
// program never lists one as a topic.
//
// Every write to a topic holds the topic's write lock (platform/write_lock.h), which the
// main window's saves hold too, so that the two never write one topic at the same moment;
// a lock held by another program for more than a few seconds is a refusal.
//
// Each returns "" on success or the Spanish description of the failure; on a failure
// nothing of the new file remains. Paths are names as platform/native_names.h keeps them.

// Makes a new file; refuses, writing nothing, when anything of that name is in the way,
// even if it appeared while the bytes were being written.
QString writeNewFile(const QString& path, const QByteArray& bytes);

// What tells one state of a file's contents from another: the main window saves a question
// by rewriting its record in place, which keeps the length and the inode but gives the file
// a new modification time (to the nanosecond where the file system keeps it).
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    mode_t mode = 0;

    static FileVersion of(const struct stat& info);
    bool sameContentsAs(const FileVersion& other) const;
};

// Reads a whole file, in one buffer of the file's size. The version is that of the open
// file, taken before its first byte is read, so a write during the reading shows as a
// change. "" or the Spanish description of the failure.
QString readWholeFile(const QString& path, QByteArray& bytes, FileVersion* version = nullptr);

// "" when the file at `path` is still the version that was read and may be written;
// otherwise why it must not be replaced.
QString replaceRefusal(const QString& path, const FileVersion& read);

// Replaces the existing file `path`, read as version `read`, keeping its permissions.
// Refuses a read-only file (no write permission for anyone, or none for this process),
// as the main window keeps it. Refuses too when the file is no longer the version read
// (someone wrote to it meanwhile), so no question saved in the meantime is lost; the
// check is made again, holding the file's write lock, just before the new file takes its
// name, so no save of the main window can come between the two.
QString replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& read);

// What appendRecords did.
struct Appended {
    QString error;       // "" when the records were written
    qint64 before = 0;   // the whole records of the file, before them
    bool noRoom = false; // nothing written: with them the file would hold more than `most`
};

// Adds `records` (whole records of `recordLength` bytes) to the end of the existing file
// `path` in place, as the main window saves a question: after its last whole record (over
// a stray tail), in one write, flushed to the disk, holding the write lock from the count
// of its records to the flush, so that records the main window or another run add at the
// same moment are neither overwritten nor lost. A link is followed to the file, which keeps
// its permissions. Refuses a read-only file as replaceFile does. A failed write leaves the
// file at its old length.
Appended appendRecords(const QString& path, const QByteArray& records, qint64 recordLength,
                       qint64 most);

// Removes the file `path` when it is still the version `read`, holding its write lock.
// "" when it was removed or, with `changed` set, left as it is because it was written to
// meanwhile; otherwise why it could not be removed.
QString removeIfUnchanged(const QString& path, const FileVersion& read, bool* changed);

// What a change makes of a file's bytes (nullptr: there is no file of that name yet): the
// new bytes, or nothing to leave the file as it is (or not to make it).
using FileChange = std::function<std::optional<QByteArray>(const QByteArray* bytes)>;

// Changes the file at `path` (a file of the program's own, not a topic) to what `change`
// makes of its bytes, holding the file's write lock from before its first byte is read
// until the new file has taken its name: two runs changing it at once wait for each other
// (at most `waitMs` milliseconds), and each makes its change on the other's. The new bytes
// are written as writeNewFile and replaceFile write theirs (a new file without a name until
// it is whole and flushed; a replaced one keeps its permissions). A file that is no plain
// file, or without write permission (read-only, as for a topic), is refused. "" when it was
// changed, made or left as it was (`written`, when given, says whether it was written), or
// why not, in Spanish: "es de solo lectura", "otro programa lo está escribiendo desde hace
// 10 s"…
QString changeWholeFile(const QString& path, const FileChange& change, int waitMs,
                        bool* written = nullptr);

} // namespace trasvelo
