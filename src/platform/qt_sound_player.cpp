/*
 * Plays wave files through one QSoundEffect per path, made on first use by play() or prepare() and
 * kept in a hash until the destructor deletes it. Loading runs in the background, so ready() may
 * still be false just after prepare().
 */
#include "platform/qt_sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace trasvelo {

QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() {
    qDeleteAll(effects_);
}

void QtSoundPlayer::stop() {
    for (QSoundEffect* effect : std::as_const(effects_))
        effect->stop();
}

QSoundEffect* QtSoundPlayer::effectFor(const QString& path) {
    if (!QFileInfo(path).isFile())
        return nullptr; // no file, no sound, no fallback
    // For a new path, operator[] inserts a null pointer, and the reference fills that slot. The
    // file check comes first so that no null entry stays behind for stop() or playing() to
    // dereference.
    QSoundEffect*& effect = effects_[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(path)); // read in the background
    }
    return effect;
}

void QtSoundPlayer::play(const QString& path) {
    if (QSoundEffect* effect = effectFor(path))
        effect->play();
}

void QtSoundPlayer::prepare(const QStringList& paths) {
    for (const QString& path : paths)
        effectFor(path);
}

bool QtSoundPlayer::ready(const QString& path) const {
    const QSoundEffect* effect = effects_.value(path);
    return effect && effect->status() == QSoundEffect::Ready;
}

QStringList QtSoundPlayer::playing() const {
    QStringList out;
    for (auto it = effects_.cbegin(); it != effects_.cend(); ++it) {
        if (it.value()->isPlaying())
            out << it.key();
    }
    return out;
}

} // namespace trasvelo
