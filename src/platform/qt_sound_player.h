#pragma once

#include "platform/services.h"

#include <QHash>

#include <memory>

class QSoundEffect;

namespace trasvelo {

// Wave playback through QSoundEffect, which stays silent when a file is missing or broken
// or when there is no audio device. Effects are kept per file so the next answer's sound
// starts without loading again; prepare() makes and loads them ahead of the first answer.
class QtSoundPlayer : public SoundPlayer {
  public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void stop() override;
    void play(const QString& path) override;
    void prepare(const QStringList& paths) override;
    // The files whose sound is playing now.
    QStringList playing() const;
    bool ready(const QString& path) const override;

  private:
    QSoundEffect* effectFor(const QString& path);
    QHash<QString, QSoundEffect*> effects_;
};

} // namespace trasvelo
