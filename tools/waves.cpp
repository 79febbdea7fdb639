#include "waves.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trasvelo::shipping {
namespace {

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Scales the signal so that its loudest sample is `peak` of full scale.
std::vector<qint16> toPcm(const std::vector<double>& signal, double peak) {
    double loudest = 0;
    for (double s : signal)
        loudest = std::max(loudest, std::abs(s));
    const double gain = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<qint16> out(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        out[i] = qint16(std::lround(std::clamp(signal[i] * gain, -32767.0, 32767.0)));
    return out;
}

constexpr double TwoPi = 2 * std::numbers::pi;

} // namespace

QByteArray pcmWave(const std::vector<qint16>& samples, int rate) {
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(44 + int(dataBytes));
    out.append("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(out, 16);                // size of the format chunk
    put16(out, 1);                 // PCM
    put16(out, 1);                 // mono
    put32(out, quint32(rate));     // samples per second
    put32(out, quint32(rate * 2)); // bytes per second
    put16(out, 2);                 // bytes per sample frame
    put16(out, 16);                // bits per sample
    out.append("data", 4);
    put32(out, dataBytes);
    for (qint16 s : samples)
        put16(out, quint16(s));
    return out;
}

std::vector<qint16> chimeSamples() {
    const int total = int(0.7 * WaveRate);
    std::vector<double> signal(total, 0.0);
    // Two struck notes, the second a fifth above and a little later, each with two soft
    // overtones and an exponential fade.
    struct Note {
        double start, frequency;
    };
    for (const Note note : {Note{0.0, 1318.51}, Note{0.11, 1975.53}}) {
        const int first = int(note.start * WaveRate);
        for (int i = first; i < total; ++i) {
            const double t = double(i - first) / WaveRate;
            const double attack = std::min(1.0, t / 0.003);
            const double fade = std::exp(-t / 0.16);
            const double w = TwoPi * note.frequency * t;
            signal[i] += attack * fade *
                         (std::sin(w) + 0.3 * std::sin(2 * w) * std::exp(-t / 0.05) +
                          0.12 * std::sin(3 * w) * std::exp(-t / 0.03));
        }
    }
    return toPcm(signal, 0.6);
}

std::vector<qint16> buzzSamples() {
    const int total = int(0.35 * WaveRate);
    const double frequency = 98.0;
    std::vector<double> signal(total, 0.0);
    for (int i = 0; i < total; ++i) {
        const double t = double(i) / WaveRate;
        double s = 0;
        // Odd harmonics up to 3 kHz: a square wave without aliasing.
        for (int k = 1; k * frequency <= 3000.0; k += 2)
            s += std::sin(TwoPi * k * frequency * t) / k;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (0.35 - t) / 0.06);
        signal[i] = s * attack * std::max(0.0, release);
    }
    return toPcm(signal, 0.6);
}

} // namespace trasvelo::shipping
