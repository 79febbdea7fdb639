#include "study_app/sitting_lock.h"

#include "platform/real_services.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace trasvelo::estudio {

bool SittingLock::take(const QString& folder, qint64 id) {
    release();
    // Beside the program's own lock; one for each journal's sitting.
    const QByteArray journal =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString path =
        QFileInfo(defaultLockPath()).absolutePath() +
        QStringLiteral("/trasvelo-simulacro-%1-%2.lock").arg(QString::fromLatin1(journal)).arg(id);
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // only a dead owner makes it stale, never its age
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return true;
    }
    return lock->error() != QLockFile::LockFailedError;
}

void SittingLock::release() {
    lock_.reset();
}

} // namespace trasvelo::estudio
