#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace trasvelo {

// Where the program finds and keeps its files, decided from the folder of its executable.
//
// Run from a build folder or from a per-user copy, everything is in the folder of the
// executable: topics, sounds, the questionnaire and the help. Installed system-wide, the
// executable sits in `<prefix>/bin` beside `<prefix>/share/trasvelo`, the shared folder
// with the help and the files the program ships; that folder is read-only, so each user's
// program folder is `$XDG_DATA_HOME/trasvelo` (`~/.local/share/trasvelo`), made at the
// first start with the shipped files, and the help is read from the shared folder.
//
// The libraries the program loads when it first needs them (the sound player and the
// printer, platform/plugin_services.h) are in its plugin folder: `lib` in the executable's
// folder, or, installed, the program's own folder of the system's libraries
// (`<prefix>/lib/<multiarch>/trasvelo`, found from `<prefix>/bin` as the install put it).
//
// Folders are given as the platform gives the executable's folder: without a final
// separator (start-up adds it to RutaApp).
struct ProgramFolders {
    bool installed = false;
    QString program; // topics, sounds, the questionnaire: RutaApp
    QString help;    // the help collection and the help file
    QString shared;  // installed: the files each user's folder starts with; else ""
    QString plugins; // the libraries loaded on first use
};

// `<executable folder>/../share/trasvelo`: the shared folder of an installed program.
QString sharedFolderFor(const QString& executableFolder);

// The plugin folder of an executable in `executableFolder`, installed or not.
QString pluginFolderFor(const QString& executableFolder, bool installed);

// The program's folders for an executable in `executableFolder`, the user's folder found
// through `environment`. Installed when the shared folder exists.
ProgramFolders programFoldersFor(const QString& executableFolder,
                                 const QProcessEnvironment& environment);

// The user's data folder: `$XDG_DATA_HOME` when it is an absolute path, else
// `$HOME/.local/share` (the account's home folder when HOME is unset or not absolute).
QString userDataFolder(const QProcessEnvironment& environment);

// The files an installed program puts into each user's folder: every ordinary file of the
// shared folder but the help (".qhc" and ".qch", any letter case), sorted by name.
QStringList shippedFiles(const QString& sharedFolder);

// Makes a folder and the folders above it that are missing: those above with the usual
// permissions, the folder itself for the user alone (a student's topics are theirs). 0, or
// the errno value of the first that could not be made.
int makeFolder(const QString& folder);

// Whether a new file can be written in a folder: a hidden one is made there and removed at
// once. 0, or the errno value of the failure.
int tryWriting(const QString& folder);

enum class Placing {
    Placed,
    AlreadyThere,
    Changed, // the file changed while it was copied (it was still being written): nothing placed
    Failed,
};

// Copies `source` into `folder` under its own name, only where no file of that name (letter
// case ignored, as the program looks names up) is there yet; a file that appears there
// meanwhile is never replaced. The copy is a new file that gets its name only once it is
// whole and flushed (platform/pending_file.h), so a broken copy never takes the real name
// and a crash leaves nothing. The source is opened once, without waiting (a pipe or a
// device put under its name is refused, never waited on), and only that open file is read.
// Makes the folder when it is missing. On a failure `error` says why, in Spanish.
Placing placeIfAbsent(const QString& source, const QString& folder, QString* error);

// Copies `source` into `folder` as placeIfAbsent does, under the name `name` (letter case
// ignored when looking for one already there).
Placing placeAs(const QString& source, const QString& folder, const QString& name, QString* error);

// Copies the ordinary file open as `source`, whose fstat was `checked`, as placeAs does:
// exactly its checked length, read from that descriptor alone. Changed, with nothing
// placed, when the file is not as it was checked at the end of the copy (another length or
// modification time: it was being written meanwhile).
Placing placeOpenAs(int source, const struct stat& checked, const QString& folder,
                    const QString& name, QString* error);

// For an installed program: makes the user's program folder when it is missing (readable
// by the user alone) and places every shipped file that is missing there. Nothing for a
// program that is not installed. Returns the failures met, in Spanish; a failed file does
// not stop the others.
QStringList prepareProgramFolder(const ProgramFolders& folders);

// What keeps the program from keeping topics in its program folder.
struct FolderTrouble {
    enum Kind { None, CannotMake, CannotWrite } kind = None;
    QString folder; // the program folder
    int error = 0;  // the system's errno value
};

// Prepares the program folder as prepareProgramFolder does (the shipped files that cannot
// be placed are added to `problems`), then makes sure that a new file can be written
// there: a hidden file is made and removed at once. Says what keeps it from being made or
// written; a program that is not installed has its folder already, and is only tried.
FolderTrouble prepareAndCheckProgramFolder(const ProgramFolders& folders, QStringList* problems);

// The folders of this process's executable, with the user's folder prepared. A failure is
// said on the standard error and the program goes on: a topic that cannot be written then
// fails with the program's own message.
ProgramFolders startupProgramFolders();

// Each problem on a line of the standard error, after the program's name.
void sayOnStandardError(const QStringList& problems);

} // namespace trasvelo
