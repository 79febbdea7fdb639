/*
 * Works out where the program's folders are and fills each user's folder with the files an
 * installed copy ships. programFoldersFor decides the layout from one test, whether the shared
 * folder exists; the preparing functions then make the user's folder and send each shipped file
 * through placeIfAbsent, placeAs and placeOpenAs, the last of which does the copying. No state is
 * kept between calls: what is on the disk decides what is left to do, so a repeated start only
 * fills gaps.
 */
#include "platform/program_folders.h"

#include "platform/file_system.h"
#include "platform/native_names.h"
#include "platform/pending_file.h"
#include "platform/posix_file_system.h"
#include "platform/posix_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trasvelo {
namespace {

// The subfolders begin with a separator because the executable's folder comes without one:
// "/usr/bin" gives "/usr/bin/../share/trasvelo", which cleanPath shortens to
// "/usr/share/trasvelo".
constexpr char SharedSubfolder[] = "/../share/trasvelo";
// Where the install puts the plugins, from the folder of the programs (the build gives it).
#ifndef TRASVELO_INSTALLED_PLUGINS
#define TRASVELO_INSTALLED_PLUGINS "../lib/trasvelo"
#endif
constexpr char InstalledPluginSubfolder[] = "/" TRASVELO_INSTALLED_PLUGINS;
constexpr char PluginSubfolder[] = "/lib";
constexpr char UserSubfolder[] = "/trasvelo";

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString describeErrno(int e) {
    return systemErrorText(e);
}

// sysconf gives -1 when the system names no limit, and 16384 bytes are taken then. The strings of
// `entry` lie in `buffer`, so pw_dir is decoded before returning. A user without an entry leaves
// `found` null though the call returns 0; the root folder is the answer then.
QString accountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? size : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 &&
        found && found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QDir::rootPath();
}

// A new file of the folder under a name of the program's own (a dot first, so that it is
// hidden, and never ending in ".pre", so that it is never listed as a topic). -1 on failure.
int createTemporary(const QString& folder, const QString& name, QByteArray* path) {
    // `folder` must already end in a separator. The suffix is a number below 16777216 in base 36,
    // so one to five characters. O_EXCL makes the open fail on a taken name, even a link; only
    // that failure is worth another name, and any other is returned at once with errno set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString suffix =
            QString::number(QRandomGenerator::global()->generate() & 0xffffff, 36);
        *path = QFile::encodeName(folder + QLatin1String(ProgramTemporaryPrefix) + name +
                                  QLatin1Char('.') + suffix);
        const int fd = ::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whether a file's contents are as they were: the same length and modification time (a
// write moves it, to the nanosecond where the file system keeps it). Not the change time:
// that moves too when the file is only renamed or its name removed, which leaves what was
// read as it was.
bool sameContents(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Recursion climbs to the first folder that exists, or to the root, and the missing ones are made
// on the way back. With only /home/u there, mode 0700 for /home/u/.local/share/trasvelo gives
// .local and share 0777 less the umask, and trasvelo 0700. A folder already there keeps its
// permissions.
int makeFolderWithMode(const QString& folder, mode_t mode) {
    if (QFileInfo(folder).isDir())
        return 0;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder) {
        if (const int e = makeFolderWithMode(parent, 0777))
            return e;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), mode) != 0) {
        if (errno != EEXIST)
            return errno;
        // Something is there: a folder made meanwhile, or a file in the way.
        if (!QFileInfo(folder).isDir())
            return ENOTDIR;
    }
    posixio::syncFolder(QFile::encodeName(parent));
    return 0;
}

// Makes the user's program folder, for the user alone when it is new. "" or why not.
QString makeUserFolder(const QString& folder) {
    if (const int e = makeFolder(folder))
        return QStringLiteral("no se puede crear la carpeta %1: %2").arg(folder, describeErrno(e));
    return {};
}

} // namespace

int makeFolder(const QString& folder) {
    return makeFolderWithMode(folder, 0700);
}

int tryWriting(const QString& folder) {
    QByteArray path;
    const int fd = createTemporary(withSeparator(folder), QStringLiteral("prueba"), &path);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(path.constData());
    return 0;
}

QString sharedFolderFor(const QString& executableFolder) {
    return QDir::cleanPath(executableFolder + QLatin1String(SharedSubfolder));
}

QString pluginFolderFor(const QString& executableFolder, bool installed) {
    return QDir::cleanPath(executableFolder +
                           QLatin1String(installed ? InstalledPluginSubfolder : PluginSubfolder));
}

QString userDataFolder(const QProcessEnvironment& environment) {
    const QString data = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return QDir::cleanPath(data);
    QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = accountHome();
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

ProgramFolders programFoldersFor(const QString& executableFolder,
                                 const QProcessEnvironment& environment) {
    ProgramFolders folders;
    const QString shared = sharedFolderFor(executableFolder);
    // `shared` stays empty on this path, and QDir takes an empty path for the current folder, so
    // shippedFiles is called only after testing `installed`.
    if (!QFileInfo(shared).isDir()) {
        folders.program = executableFolder;
        folders.help = executableFolder;
        folders.plugins = pluginFolderFor(executableFolder, false);
        return folders;
    }
    folders.installed = true;
    folders.plugins = pluginFolderFor(executableFolder, true);
    folders.program = userDataFolder(environment) + QLatin1String(UserSubfolder);
    folders.help = shared;
    folders.shared = shared;
    return folders;
}

QStringList shippedFiles(const QString& sharedFolder) {
    QStringList files;
    const QDir folder(sharedFolder);
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        // suffix() is what follows the last dot: "a.b.QCH" is left out as help, "qch.txt" is
        // shipped.
        const QString suffix = file.suffix();
        if (suffix.compare(QLatin1String("qhc"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("qch"), Qt::CaseInsensitive) == 0)
            continue;
        files << file.absoluteFilePath();
    }
    return files;
}

Placing placeIfAbsent(const QString& source, const QString& folder, QString* error) {
    return placeAs(source, folder, QFileInfo(source).fileName(), error);
}

Placing placeAs(const QString& source, const QString& folder, const QString& name, QString* error) {
    // Without waiting: the opening of a pipe would otherwise wait for a writer for ever.
    const int in = ::open(nativeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat checked {};
    // fstat asks about the open descriptor, not the path, so the file checked is the file copied
    // even if the name passes to another meanwhile. errno is kept at once, before building a
    // message can change it.
    const bool opened = in >= 0 && ::fstat(in, &checked) == 0;
    const int e = errno;
    Placing placing = Placing::Failed;
    if (!opened || !S_ISREG(checked.st_mode)) {
        if (error)
            *error =
                QStringLiteral("no se puede leer %1: %2")
                    .arg(source, opened ? QStringLiteral("no es un archivo") : describeErrno(e));
    } else {
        placing = placeOpenAs(in, checked, folder, name, error);
        // placeOpenAs leaves `error` alone on Changed, having no source path to name, so the
        // message is made here.
        if (placing == Placing::Changed && error)
            *error =
                QStringLiteral("no se ha copiado %1: ha cambiado mientras se copiaba").arg(source);
    }
    if (in >= 0)
        ::close(in);
    return placing;
}

// `source` is borrowed: the caller closes it. The real name is taken last, after the source has
// been checked again, so a return before placeAsNew leaves that name free.
Placing placeOpenAs(int source, const struct stat& checked, const QString& folder,
                    const QString& name, QString* error) {
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return Placing::Failed;
    };
    if (const int e = makeFolder(folder))
        return failed(
            QStringLiteral("no se puede crear la carpeta %1: %2").arg(folder, systemErrorText(e)));
    PosixFileSystem files;
    const QString target = withSeparator(folder);
    // Spares the copy when the file is there, as on later starts. It does not reserve the name, so
    // placeAsNew can still answer EEXIST below.
    if (!storedName(files, target, name).isEmpty())
        return Placing::AlreadyThere;

    const QByteArray targetFolder = nativeName(QDir::cleanPath(target));
    PendingFile out;
    if (const int e = out.open(targetFolder, ProgramTemporaryPrefix + nativeName(name) + '.'))
        return failed(
            QStringLiteral("no se puede escribir en %1: %2").arg(target, describeErrno(e)));
    // Exactly the length that was checked, from the open file alone.
    qint64 copied = 0;
    bool readFailed = false;
    const int e = posixio::copyAndFlush(source, out.fd(), &readFailed, checked.st_size, &copied);
    if (e != 0 && readFailed)
        return failed(QStringLiteral("no se puede leer el archivo: %1").arg(describeErrno(e)));
    if (e != 0)
        return failed(
            QStringLiteral("no se puede copiar %1 en %2: %3").arg(name, target, describeErrno(e)));
    struct stat now {};
    // With 1000 bytes checked, a source cut to 600 before it is read copies short; one grown to
    // 1200 copies 1000 but fails the length test; one rewritten at the same length is told by its
    // modification time.
    if (copied != checked.st_size || ::fstat(source, &now) != 0 || !sameContents(checked, now))
        return Placing::Changed;
    const int placed = out.placeAsNew(nativeName(target + name));
    // Makes the new name durable. copyAndFlush has already flushed the contents, so the name does
    // not reach the disk ahead of them.
    posixio::syncFolder(targetFolder);
    if (placed == EEXIST)
        return Placing::AlreadyThere; // placed meanwhile by another run
    if (placed != 0)
        return failed(QStringLiteral("no se puede copiar %1 en %2: %3")
                          .arg(name, target, describeErrno(placed)));
    return Placing::Placed;
}

// AlreadyThere is no problem here: a copy the user has edited is kept, while a shipped file the
// user has deleted comes back at the next start.
QStringList prepareProgramFolder(const ProgramFolders& folders) {
    if (!folders.installed)
        return {};
    const QString problem = makeUserFolder(folders.program);
    if (!problem.isEmpty())
        return {problem};
    QStringList problems;
    for (const QString& file : shippedFiles(folders.shared)) {
        QString error;
        if (const Placing p = placeIfAbsent(file, folders.program, &error);
            p == Placing::Failed || p == Placing::Changed)
            problems << error;
    }
    return problems;
}

// The folder's trouble comes back as a kind and an errno value, not as text. A shipped file that
// fails only adds to `problems`, which may be null, and leaves `kind` to the trial write.
FolderTrouble prepareAndCheckProgramFolder(const ProgramFolders& folders, QStringList* problems) {
    FolderTrouble trouble;
    trouble.folder = folders.program;
    if (folders.installed) {
        if (const int e = makeFolder(folders.program)) {
            trouble.kind = FolderTrouble::CannotMake;
            trouble.error = e;
            return trouble;
        }
        for (const QString& file : shippedFiles(folders.shared)) {
            QString error;
            if (const Placing p = placeIfAbsent(file, folders.program, &error);
                (p == Placing::Failed || p == Placing::Changed) && problems)
                problems->append(error);
        }
    }
    if (const int e = tryWriting(folders.program)) {
        trouble.kind = FolderTrouble::CannotWrite;
        trouble.error = e;
    }
    return trouble;
}

// Needs the QCoreApplication object to exist, since Qt finds the executable's folder through it.
ProgramFolders startupProgramFolders() {
    const ProgramFolders folders = programFoldersFor(QCoreApplication::applicationDirPath(),
                                                     QProcessEnvironment::systemEnvironment());
    sayOnStandardError(prepareProgramFolder(folders));
    return folders;
}

void sayOnStandardError(const QStringList& problems) {
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    // The text is an argument of "%s" and not the format, so a percent sign in a file name is
    // printed as it stands.
    for (const QString& problem : problems)
        std::fprintf(stderr, "%s: %s\n", program.constData(), problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace trasvelo
