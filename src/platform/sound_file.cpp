/*
 * Decodes a sound file in one go with libsndfile; whatever goes wrong after opening leaves the
 * sample vector empty, and the single test after closing turns that into no result.
 */
#include "platform/sound_file.h"

#include <QFile>

#include <pulse/sample.h>
#include <sndfile.h>

namespace trasvelo {

std::optional<SoundSamples> readSoundFile(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    SoundSamples sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    const pa_sample_spec samples{PA_SAMPLE_FLOAT32LE, std::uint32_t(info.samplerate),
                                 std::uint8_t(info.channels)};
    // The channel count is tested as an int because the cast above narrows it to 8 bits: 257
    // channels would become 1 and pass as mono.
    const bool playable = info.frames > 0 && info.channels > 0 &&
                          info.channels <= int(PA_CHANNELS_MAX) && pa_sample_spec_valid(&samples);
    if (playable) {
        sound.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
        // A file shorter than its header says plays what it holds.
        const sf_count_t read = sf_readf_float(file, sound.samples.data(), info.frames);
        sound.samples.resize(std::size_t(read > 0 ? read : 0) * std::size_t(info.channels));
    }
    sf_close(file);
    if (sound.samples.empty())
        return std::nullopt;
    return sound;
}

} // namespace trasvelo
