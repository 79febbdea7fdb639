#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace trasvelo {

// A sound file read whole into memory, as the sound server takes it: 32-bit float samples,
// the channels of a frame side by side.
struct SoundSamples {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::int64_t frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
};

// Reads a sound file with libsndfile (Debian's reader of WAV in all its encodings, and of
// the other formats it knows). Nothing for a missing, unreadable, empty or broken file, or
// one the sound server could not play (more channels or a higher rate than it takes).
std::optional<SoundSamples> readSoundFile(const QString& path);

} // namespace trasvelo
