// The sound player as a library of its own, loaded the first time a sound is prepared or
// played (LazySoundPlayer): the sound server's client library and the sound file reader are
// not mapped into a program that plays nothing.
#include "platform/plugin_services.h"
#include "platform/pulse_sound_player.h"

extern "C" Q_DECL_EXPORT void* trasvelo_sound_player() {
    return static_cast<trasvelo::SoundPlayer*>(new trasvelo::PulseSoundPlayer);
}
