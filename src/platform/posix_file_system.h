#pragma once

#include "platform/file_system.h"
#include "platform/write_lock.h"

namespace trasvelo {

// The real file system, through POSIX calls so that the error numbers are the system's.
class PosixFileSystem : public FileSystem {
  public:
    bool exists(const QString& path) override;
    QStringList listFiles(const QString& folder) override;
    int openRandom(const QString& path, std::unique_ptr<OpenFile>& out) override;

    // How long a write waits for a topic another program is writing (platform/write_lock.h).
    int lockWaitMs = writelock::ProgramWaitMs;
};

} // namespace trasvelo
