// The program's way to the first sound, for bench_sound: the player loaded from its plugin,
// in a process that, as the program, links none of the sound libraries.
//   first_sound_run prepared | unprepared
#include "first_sound.h"

#include "platform/plugin_services.h"

#include <QGuiApplication>

#include <cstring>

int main(int argc, char** argv) {
    const bool prepare = argc > 1 && std::strcmp(argv[1], "prepared") == 0;
    QGuiApplication app(argc, argv);
    trasvelo::LazySoundPlayer player(QStringLiteral(TRASVELO_PLUGIN_DIR));
    return trasvelo::bench::firstSound(player, prepare);
}
