#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace trasvelo {

// Error numbers of file failures, as the program's messages know them.
namespace fileerr {
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyOpen = 55;
constexpr int DiskFull = 61;
constexpr int TooManyFiles = 67;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int Other = 57; // device input/output error
} // namespace fileerr

// Spanish description of a failure, shown after "Error ".
QString describeFileError(int number);
// Error number for a C errno value.
int fileErrorFromErrno(int errnoValue);
// The system's reason for a failure (an errno value), in Spanish and in small letters, to
// follow a colon: "permiso denegado", "el sistema de archivos es de solo lectura".
QString systemErrorText(int errnoValue);

// A file opened for random access. Offsets and lengths in bytes.
class OpenFile {
  public:
    virtual ~OpenFile() = default;
    virtual qint64 length() = 0;
    // Reads up to n bytes at offset; fewer at the end of the file. Returns 0 or an error number.
    virtual int readAt(qint64 offset, char* data, qint64 n, qint64* got) = 0;
    // Writes all of data at offset in one piece and makes it durable. 0 or an error number.
    // The caller holds the write lock (lockForWriting).
    virtual int writeAt(qint64 offset, const QByteArray& data) = 0;
    // Takes the lock that every writer of a topic holds while it writes, the program and
    // trasvelo-temario alike (platform/write_lock.h), so that no other program writes the
    // file at the same moment. Waits a bounded time for another program that holds it
    // (PermissionDenied after the wait: the file is in use), then checks that the file is
    // still the one its name leads to (PathFileAccess when another program has replaced or
    // removed it meanwhile: a write would go to a file that nobody sees any more). 0 or an
    // error number; on a failure the lock is not held.
    virtual int lockForWriting() = 0;
    // Lets the write lock go.
    virtual void unlock() = 0;
    virtual void close() = 0;
};

// The file operations the program uses on its own folder.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual bool exists(const QString& path) = 0;
    // Plain names of the ordinary files of a folder, in no particular order.
    virtual QStringList listFiles(const QString& folder) = 0;
    // Opens for reading and writing, creating a missing file with length 0. A file that can
    // be read but not written opens for reading only. Returns 0 or an error number.
    virtual int openRandom(const QString& path, std::unique_ptr<OpenFile>& out) = 0;
};

// Finds the name under which a file is stored in a folder, ignoring letter case.
// The exact name wins; only when it is missing is the folder listed. "" if none.
QString storedName(FileSystem& fs, const QString& folder, const QString& name);
// The path of that stored file; of `name` itself when none is stored yet.
QString storedPath(FileSystem& fs, const QString& folder, const QString& name);

} // namespace trasvelo
