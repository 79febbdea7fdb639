#pragma once
// One run of the first sound of a session (bench_sound): the player given readies the two
// answer sounds as a session starts (when `prepare`), the user reads for 300 ms, and the
// first answer plays the right one. Prints "<start ms> <load ms> <answer ms>": the time the
// start took, the longest event handled while the user read (the player's own loading, when
// it is put off until then), and the time from the answer to a sound ready to be heard (-1:
// not within 3 s).
#include "platform/services.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace trasvelo::bench {

inline int firstSound(SoundPlayer& player, bool prepare) {
    const QString right = QStringLiteral(TRASVELO_PROGRAM_DIR "/Trasvel1.wav");
    const QString wrong = QStringLiteral(TRASVELO_PROGRAM_DIR "/Trasvel2.wav");
    double startMs = 0;
    double loadMs = 0;
    if (prepare) {
        QElapsedTimer start;
        start.start();
        player.prepare({right, wrong});
        startMs = start.nsecsElapsed() / 1e6;
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 300) {
            QElapsedTimer event;
            event.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            loadMs = std::max(loadMs, event.nsecsElapsed() / 1e6);
        }
    }
    QElapsedTimer answer;
    answer.start();
    player.stop();
    player.play(right);
    double answerMs = -1;
    while (answer.nsecsElapsed() < 3'000'000'000LL) {
        if (player.ready(right)) {
            answerMs = answer.nsecsElapsed() / 1e6;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    std::printf("%.3f %.3f %.3f\n", startMs, loadMs, answerMs);
    std::fflush(stdout);
    return 0;
}

} // namespace trasvelo::bench
