#!/usr/bin/env bash
# What a student hears over a long session: the release build of the program, a session of
# ANSWERS questions (100 by default) answered with F2, F3 and F4 on a private X server, heard
# on a private sound server (pipewire, the default, or pulseaudio) through its null sink's
# monitor. Prints every answer's sound, the onsets after the key (median, max) and whether
# every sound was whole (tests/session/sound_session.py). Run by hand, after a release
# build (./dev run or ./dev bench):
#   bench/sound_session.sh [pipewire|pulseaudio] [ANSWERS]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/release/trasvelo/trasvelo ] || { echo "build/release/trasvelo/trasvelo is missing: ./dev bench builds it" >&2; exit 2; }
exec tests/session/sound_session_on_x.sh "$PWD/build/release/trasvelo/trasvelo" "${1:-pipewire}" "${2:-100}"
