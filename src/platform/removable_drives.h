#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace trasvelo {

// The backup drives A and B. A drive is a folder standing for the root of a removable
// medium.
class RemovableDrives {
  public:
    virtual ~RemovableDrives() = default;
    // The folder of drive `letter` ('A' or 'B', either case) with a trailing separator, or
    // "" when no medium is there. Looked up afresh on every call: media come and go.
    virtual QString folderFor(QChar letter) = 0;
};

// A mounted file system: where it is mounted and its block device ("/dev/sdb1").
struct MountedVolume {
    QString rootPath;
    QString device;
};

// The mounted removable media in the order the drive letters take them (A the first, B
// the second): volumes whose block device is removable, or that are mounted below the
// desktop's media folders /media/<user>/ and /run/media/<user>/, ordered by mount point.
// The system's root is never one of them, nor is any volume on a disk that holds the root
// (`disksOf` names the disks under a block device): on a system started from a USB stick,
// its /boot/efi or /home are no backup drive.
QStringList removableMediaFolders(const QList<MountedVolume>& volumes,
                                  const std::function<bool(const QString&)>& isRemovableDevice,
                                  const QString& user,
                                  const std::function<QStringList(const QString&)>& disksOf);

// The kernel's "removable" flag of a block device (of the disk a partition belongs to).
bool blockDeviceIsRemovable(const QString& device, const QString& sysBlock = "/sys/class/block");

// The disks ("sdb") a block device lives on: a disk is its own, a partition's is the disk it
// belongs to, and a mapped device (LVM, encryption: /dev/mapper/..., /dev/dm-0) lives on the
// disks under it. Empty when the kernel does not know the device.
QStringList disksOfBlockDevice(const QString& device, const QString& sysBlock = "/sys/class/block");

// The real drives. TRASVELO_UNIDAD_A and TRASVELO_UNIDAD_B name a folder that stands for the
// drive and take precedence (a folder that does not exist is a drive without a medium);
// otherwise the mounted removable media are taken in order.
class MountedRemovableDrives : public RemovableDrives {
  public:
    QString folderFor(QChar letter) override;
};

} // namespace trasvelo
