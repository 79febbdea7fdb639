#pragma once

#include <QByteArray>

#include <optional>

#include <sys/types.h>

namespace trasvelo {

// The beginnings of the program's temporary names: trasvelo-temario's, and the program's
// (followed by the name of the file it makes and a dot).
inline constexpr char CompanionTemporaryPrefix[] = ".trasvelo-temario-";
inline constexpr char ProgramTemporaryPrefix[] = ".trasvelo.";

// A new file of a folder that has no name until it is whole, so that a crash, a power cut
// or a kill while it is written leaves nothing behind: the file is written, flushed, and
// only then given its name.
//
// It is an unnamed file of the folder (O_TMPFILE), which the system removes by itself
// when its process dies before it was named. Where the file system has no unnamed files,
// it is a hidden file under a temporary name of the program's own (`prefix` and six
// letters or digits: a dot first, never ending in ".pre", so never listed as a topic). Such
// a file, and the temporary name an unnamed file takes for a moment to replace another
// (a name cannot be given over an existing one), is held locked (flock) by its process as
// long as it lives: a file of such a name that nobody holds was left by a run that died,
// and the next one that makes a new file in the folder removes it.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Closes the file; one never placed is gone (a named one is removed).
    ~PendingFile();

    // Opens the new file in `folder`, after removing the leftovers of runs that died there.
    // Its permissions are `mode`, or without it those of any new file (0666 less the
    // process's mask). With `unnamed` false it is named from the start (tests use it for
    // file systems without unnamed files). 0 or the errno value.
    int open(const QByteArray& folder, const QByteArray& prefix,
             std::optional<mode_t> mode = std::nullopt, bool unnamed = true);
    // Where its bytes are written. The file is flushed by whoever writes it (fsync).
    int fd() const { return fd_; }
    // Whether it is an unnamed file.
    bool isUnnamed() const { return unnamed_; }

    // Gives the whole file the name `target`, a path in the same folder, unless something
    // has that name already: then EEXIST, even for a dangling link or a folder. 0 or errno.
    int placeAsNew(const QByteArray& target);
    // Puts the whole file in the place of `target`, a path in the same folder, over any
    // file of that name. 0 or errno.
    int placeOver(const QByteArray& target);

  private:
    int openNamed();
    // A temporary name of the folder for the unnamed file. 0 or errno.
    int linkUnderTemporaryName(QByteArray* name);

    int fd_ = -1;
    bool unnamed_ = false;
    QByteArray folder_;
    QByteArray prefix_;
    QByteArray name_; // of a named file not yet placed
};

// Removes from `folder` the program's temporary files that no running program holds: the
// leftovers of runs that died while writing. Only plain files whose name begins with one
// of the program's temporary prefixes go.
void removeLeftoverPendingFiles(const QByteArray& folder);

} // namespace trasvelo
