/*
 * Finds the folder that stands for a backup drive letter. An environment variable decides if it is
 * set; otherwise the mounted volumes are filtered and sorted, and the letter picks one by
 * position. The filter relies on sysfs, both for a device's removable flag and for the disks
 * beneath it, which is how volumes sharing a disk with the system's root are left out. Nothing is
 * cached between calls.
 */
#include "platform/removable_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace trasvelo {
namespace {

QString withSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The account of the effective user id is the fallback when USER is unset or empty. If that fails
// too, the empty name makes removableMediaFolders() ignore the desktop's media folders.
QString currentUser() {
    const QString fromEnv = qEnvironmentVariable("USER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

// The folder must end with a separator: "/media/u1/" then does not match "/media/u10/KEY". The
// size test keeps the folder itself from counting as below itself.
bool below(const QString& path, const QString& folder) {
    return path.size() > folder.size() && path.startsWith(folder);
}

} // namespace

QStringList removableMediaFolders(const QList<MountedVolume>& volumes,
                                  const std::function<bool(const QString&)>& isRemovableDevice,
                                  const QString& user,
                                  const std::function<QStringList(const QString&)>& disksOf) {
    QStringList mediaFolders;
    if (!user.isEmpty())
        mediaFolders = {QStringLiteral("/media/") + user + QLatin1Char('/'),
                        QStringLiteral("/run/media/") + user + QLatin1Char('/')};
    // This needs a pass of its own, because the root may come after other volumes in the list. It
    // can add several disks when the root lies on a mapped device.
    QStringList systemDisks;
    for (const MountedVolume& v : volumes) {
        if (v.rootPath == QLatin1String("/"))
            systemDisks += disksOf(v.device);
    }
    // One shared disk is enough to exclude a volume. A device with no known disks is never
    // excluded here.
    const auto onSystemDisk = [&](const QString& device) {
        const QStringList disks = disksOf(device);
        return std::any_of(disks.begin(), disks.end(),
                           [&](const QString& d) { return systemDisks.contains(d); });
    };
    QStringList found;
    for (const MountedVolume& v : volumes) {
        if (v.rootPath.isEmpty() || v.rootPath == QLatin1String("/") || onSystemDisk(v.device))
            continue;
        const bool inMediaFolder =
            std::any_of(mediaFolders.begin(), mediaFolders.end(),
                        [&](const QString& f) { return below(v.rootPath, f); });
        // A mount point listed twice is kept once; otherwise one medium could take both letters.
        if ((inMediaFolder || isRemovableDevice(v.device)) && !found.contains(v.rootPath))
            found.append(v.rootPath);
    }
    // The order depends on the paths, not on when media were mounted, yet a new medium that sorts
    // earlier still shifts the letters of the others.
    std::sort(found.begin(), found.end());
    return found;
}

bool blockDeviceIsRemovable(const QString& device, const QString& sysBlock) {
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(device).fileName();
    // The class entry is a link into the device tree, where a partition's folder lies inside its
    // disk's, as in ".../sdb/sdb1". That is why one step up reaches the disk. The path is empty if
    // the entry does not exist.
    QString node = QFileInfo(sysBlock + QLatin1Char('/') + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    // A partition's flag is its disk's.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).absolutePath();
    QFile flag(node + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    return flag.readAll().trimmed() == "1";
}

QStringList disksOfBlockDevice(const QString& device, const QString& sysBlock) {
    if (!device.startsWith(QLatin1String("/dev/")))
        return {};
    // /dev/mapper/<name> and /dev/disk/by-*/ are links to the kernel's own name.
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? device : real).fileName();
    QString node = QFileInfo(sysBlock + QLatin1Char('/') + name).canonicalFilePath();
    if (node.isEmpty())
        return {};
    // A mapped device lists the devices beneath it in "slaves". With sda2 and sdb1 there, the
    // recursion returns "sda" and "sdb", each once even if several partitions share a disk.
    const QStringList under =
        QDir(node + QStringLiteral("/slaves")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (!under.isEmpty()) {
        QStringList disks;
        for (const QString& slave : under) {
            for (const QString& d : disksOfBlockDevice(QStringLiteral("/dev/") + slave, sysBlock))
                if (!disks.contains(d))
                    disks.append(d);
        }
        return disks;
    }
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).absolutePath();
    return {QFileInfo(node).fileName()};
}

QString MountedRemovableDrives::folderFor(QChar letter) {
    const QChar upper = letter.toUpper();
    if (upper != QLatin1Char('A') && upper != QLatin1Char('B'))
        return {};
    const QByteArray variable = QByteArrayLiteral("TRASVELO_UNIDAD_") + char(upper.toLatin1());
    const QString chosen = qEnvironmentVariable(variable.constData());
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isDir() ? withSeparator(chosen) : QString();

    QList<MountedVolume> volumes;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (s.isValid() && s.isReady())
            volumes.append({s.rootPath(), QString::fromLocal8Bit(s.device())});
    }
    const QStringList media = removableMediaFolders(
        volumes, [](const QString& d) { return blockDeviceIsRemovable(d); }, currentUser(),
        [](const QString& d) { return disksOfBlockDevice(d); });
    // B needs two media: with a single one mounted, index 1 is out of range and the result is
    // empty.
    const int index = upper == QLatin1Char('A') ? 0 : 1;
    return index < media.size() ? withSeparator(media.at(index)) : QString();
}

} // namespace trasvelo
