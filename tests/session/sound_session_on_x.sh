#!/usr/bin/env bash
# A real session of the real program on a private X server, heard on a private sound server
# (pipewire or pulseaudio: PipeWire with WirePlumber and pipewire-pulse, or PulseAudio),
# whose null sink is recorded: every answer's sound is heard after its key, whole, and is
# the right one (sound_session.py). Nothing is skipped: a missing tool fails the test.
#   sound_session_on_x.sh PROGRAM SERVER [ANSWERS [SECONDS]]
set -euo pipefail
program="$1"
server="$2"
answers="${3:-32}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
# shellcheck source=../support/sound_server.sh
. "$here/../support/sound_server.sh"
for tool in Xvfb xdpyinfo xdotool "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
"$python" -c 'import numpy' 2>/dev/null || fail "python3-numpy is missing (./dev installs it)"
make_work
trap 'end_sound_server; end_work' EXIT

# A program folder of its own: the program, its plugins and the two sounds of the build.
built="$(dirname "$program")"
mkdir -p "$work/programa/lib"
cp "$program" "$work/programa/trasvelo"
cp "$built"/lib/*.so "$work/programa/lib/"
cp "$built/Trasvel1.wav" "$built/Trasvel2.wav" "$work/programa/"

start_private_x
private_runtime
start_sound_server "$server"
export QT_QPA_PLATFORM=xcb
"$python" "$here/sound_session.py" "$work/programa" "$answers" ${4:+"$4"}
