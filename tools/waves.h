#pragma once

#include <QByteArray>

#include <vector>

namespace trasvelo::shipping {

// The sounds are mono, 16-bit PCM at this rate.
constexpr int WaveRate = 22050;

// A RIFF/WAVE file of 16-bit mono PCM samples.
QByteArray pcmWave(const std::vector<qint16>& samples, int rate = WaveRate);

// The right-answer sound: a bright two-note chime (E6, then B6 over it), fading out, about
// 0.7 seconds.
std::vector<qint16> chimeSamples();
// The wrong-answer sound: a short low buzz (a 98 Hz square wave, band-limited), about 0.35
// seconds, with a soft start and end so that it does not click.
std::vector<qint16> buzzSamples();

} // namespace trasvelo::shipping
