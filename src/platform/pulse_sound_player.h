#pragma once

#include "platform/services.h"

#include <memory>

namespace trasvelo {

// Wave playback on the desktop's sound server through the PulseAudio client library, which
// PulseAudio and PipeWire (pipewire-pulse) both serve: each answer's sound is a playback
// stream of its own, fed the file's samples, read ahead of time (prepare) off the GUI
// thread. The server is connected to in the background on a thread of the library's own
// and never started (no autospawn), so nothing here waits for it. A missing or broken file,
// or no server, is silence; no server is said once on the standard error. A server that
// goes away is connected to again at the next sound.
class PulseSoundPlayer : public SoundPlayer {
  public:
    PulseSoundPlayer();
    ~PulseSoundPlayer() override;
    void stop() override;
    void play(const QString& path) override;
    // Reads the files again (a file changed since is played as it is now).
    void prepare(const QStringList& paths) override;
    bool ready(const QString& path) const override;
    // The file whose sound is playing or about to play now; empty when none is.
    QString playing() const;
    // Whether the player is connected to a sound server.
    bool connected() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace trasvelo
