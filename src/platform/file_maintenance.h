#pragma once

#include <QString>

namespace trasvelo {

// Copying a topic to a backup medium and deleting a topic. Both return 0 or the error
// number of the failure (platform/file_system.h).
class FileMaintenance {
  public:
    virtual ~FileMaintenance() = default;
    // Copies `source` to `destination` without ever leaving a half-written file under the
    // destination's name: the copy is written to a temporary name in the destination's
    // folder, flushed to the device and renamed over any file already there, and the folder
    // is flushed too. When the copy does not fit beside an old file of the same name but
    // would fit in its place, the old file is removed and the copy made again. Temporary
    // copies that an earlier copy cut short left in the folder are removed first. Otherwise
    // a failed copy removes its own temporary file and touches nothing else.
    // 53: the source is missing; 61: the medium is full; 68: the destination folder is gone
    // or the medium cannot be read; anything else: it may not be written.
    virtual int copyFile(const QString& source, const QString& destination) = 0;
    // Deletes a file. A file without any write permission is read-only, for everyone, and
    // is not deleted (70), nor is one that this process may not write.
    virtual int removeFile(const QString& path) = 0;
};

// Which end of a copy failed: reading the topic or writing to the medium.
enum class CopySide { Source, Destination };
// Error number of a failed copy for a C errno value and the side that failed.
int copyErrorFromErrno(int errnoValue, CopySide side);

// Whether the file at `path` may be changed or deleted: 0, or the error number why not. A
// file without any write permission is read-only, for everyone, administrator included
// (70); so is one that this process may not write.
int writeRefusal(const QString& path);

// The real one, through POSIX calls so that the error numbers are the system's.
class PosixFileMaintenance : public FileMaintenance {
  public:
    int copyFile(const QString& source, const QString& destination) override;
    int removeFile(const QString& path) override;

  protected:
    // Flushes the open folder `folder` to its device: 0 or the errno value of the failure.
    // Tests make it fail as a medium pulled out at that moment does.
    virtual int fsyncFolder(int folder);

  private:
    // Flushes the medium's folder after a copy was renamed into it: 0 or an errno value. A
    // file system that cannot flush a folder at all is no failure.
    int flushFolder(const QByteArray& folder);
};

} // namespace trasvelo
