// The first sound of a session: the time from the answer to a sound that starts at once
// (its file read and decoded, ready to be heard), in a fresh process each time, as at the
// first answer after the program starts. A frame is 16.7 ms at 60 Hz. The player connects
// to a private PipeWire with a null sink, which the bench starts for itself
// (tests/support/with_sound_server.sh); a sound is ready once it is read and the server
// connected to. Three ways:
//   linked:     the player linked into the program, its sound read at the first answer;
//   prepared:   the player readied as the session starts, loaded from its plugin just
//               after (that load is timed on its own), and the answer 300 ms later, while
//               the user reads;
//   unprepared: the plugin loaded by the answer itself (a sound asked for without a
//               session start, which the program never does).
// Nothing is asserted. What the server then hears, and when, is measured on the real
// program by bench/sound_session.sh.
//
// The first is run by this program, which links the player; the other two by
// first_sound_run.cpp, which links the program's core alone and so maps none of the sound
// libraries before it loads the plugin, as the program.
//
//   bench_sound                 run everything
//   bench_sound --child linked  (internal) one run (first_sound.h)
#include "bench_support.h"
#include "first_sound.h"

#include "platform/pulse_sound_player.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace trasvelo;

namespace {

using trasvelo::bench::median;

int runChild(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    PulseSoundPlayer player;
    return bench::firstSound(player, false);
}

struct Run {
    double startMs = 0;
    double loadMs = 0;
    double answerMs = 0;
};

Run runOnce(const char* way) {
    QProcess p;
    if (std::string(way) == "linked")
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), "linked"});
    else
        p.start(QStringLiteral(TRASVELO_FIRST_SOUND_RUN), {QString::fromLatin1(way)});
    p.waitForFinished(30000);
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
    Run r;
    if (words.size() == 3) {
        r.startMs = words[0].toDouble();
        r.loadMs = words[1].toDouble();
        r.answerMs = words[2].toDouble();
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child")
        return runChild(1, argv);
    if (!qEnvironmentVariableIsSet("TRASVELO_SOUND_SERVER")) {
        // Once more, beside a sound server of its own.
        execl(TRASVELO_WITH_SOUND_SERVER, TRASVELO_WITH_SOUND_SERVER, "pipewire", argv[0],
              static_cast<char*>(nullptr));
        std::perror(TRASVELO_WITH_SOUND_SERVER);
        return 1;
    }
    QCoreApplication app(argc, argv);
    constexpr int Runs = 15;
    const char* ways[] = {"linked", "prepared", "unprepared"};
    std::vector<double> start[3], load[3], answer[3];
    for (int i = 0; i < Runs; ++i) {
        for (int w = 0; w < 3; ++w) {
            const Run r = runOnce(ways[w]);
            start[w].push_back(r.startMs);
            load[w].push_back(r.loadMs);
            answer[w].push_back(r.answerMs);
        }
    }
    std::printf("Trasvelo first sound of a session (median of %d fresh processes; a frame is "
                "16.7 ms)\n",
                Runs);
    for (int w = 0; w < 3; ++w) {
        const double worst = *std::max_element(answer[w].begin(), answer[w].end());
        std::printf("  %-10s answer to sound ready %8.3f ms (slowest %.3f)", ways[w],
                    median(answer[w]), worst);
        if (w == 1)
            std::printf("; the session's start %.2f ms, the plugin's load just after it %.1f ms",
                        median(start[w]), median(load[w]));
        std::printf("\n");
    }
    return 0;
}
