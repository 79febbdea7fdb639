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

QString currentUser() {
    const QString fromEnv = qEnvironmentVariable("USER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

bool below(const QString& path, const QString& folder) {
    return path.size() > folder.size() && path.startsWith(folder);
}

} // namespace

QStringList removableMediaFolders(const QList<MountedVolume>& volumes,
                                  const std::function<bool(const QString&)>& isRemovableDevice,
                                  const QString& user) {
    QStringList mediaFolders;
    if (!user.isEmpty())
        mediaFolders = {QStringLiteral("/media/") + user + QLatin1Char('/'),
                        QStringLiteral("/run/media/") + user + QLatin1Char('/')};
    QStringList found;
    for (const MountedVolume& v : volumes) {
        if (v.rootPath.isEmpty() || v.rootPath == QLatin1String("/"))
            continue;
        const bool inMediaFolder =
            std::any_of(mediaFolders.begin(), mediaFolders.end(),
                        [&](const QString& f) { return below(v.rootPath, f); });
        if ((inMediaFolder || isRemovableDevice(v.device)) && !found.contains(v.rootPath))
            found.append(v.rootPath);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool blockDeviceIsRemovable(const QString& device, const QString& sysBlock) {
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(device).fileName();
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
        volumes, [](const QString& d) { return blockDeviceIsRemovable(d); }, currentUser());
    const int index = upper == QLatin1Char('A') ? 0 : 1;
    return index < media.size() ? withSeparator(media.at(index)) : QString();
}

} // namespace trasvelo
