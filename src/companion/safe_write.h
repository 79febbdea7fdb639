#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace trasvelo::temario {

// Writing a whole file so that a crash or a failure leaves either the old file or the new
// one: the bytes go to a temporary file of the same folder, which is flushed to the disk
// and then renamed into place; the folder is flushed too. The temporary name begins with a
// dot and does not end in ".pre", so the program never lists a leftover as a topic.
// Each returns "" on success or the Spanish description of the failure; on a failure
// nothing of the temporary file remains.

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
// check is made again just before the rename.
QString replaceFile(const QString& path, const QByteArray& bytes, const FileVersion& read);

} // namespace trasvelo::temario
