#!/usr/bin/env bash
# The real study window on a private X server of 800x600 with a private D-Bus session and its
# accessibility bus, driven on the keyboard alone and heard through AT-SPI as a screen reader
# hears it (read_study_window.py): Hoy on a journal the test makes, a whole mock exam killed
# with SIGKILL and taken up again, one whose clock runs out, and a bank with problems opened
# with the window. The window starts the real Trasvelo beside it. Nothing is skipped: a missing
# tool or a bus that does not start fails the test. With TRASVELO_ESTUDIO_SHOTS=FOLDER,
# pictures of the screen are kept there.
#   study_window_on_x.sh STUDY_WINDOW TRASVELO TRASVELO_TEMARIO MAKE_JOURNAL SCREEN_SHOT
set -euo pipefail
study="$1" trasvelo="$2" companion="$3" make_journal="$4" screen_shot="$5"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
require_accessibility_tools

make_work
mkdir "$work/programa"
cp "$study" "$work/programa/trasvelo-estudio"
cp "$trasvelo" "$work/programa/trasvelo"
cp "$companion" "$work/programa/trasvelo-temario"
"$python" "$here/../study_window/read_sitting.py" --write-topics "$work/programa"
# Two questions due today (wrong three days ago), one not (right yesterday).
ASAN_OPTIONS=detect_leaks=0 "$make_journal" "$work/programa" Historia.pre:1:wrong:3 \
  Leyes.pre:1:wrong:3 Leyes.pre:2:right:1

start_private_x 800x600
private_runtime
program_log="$work/programa/window.log"
run_reader 240 "the study window read through AT-SPI" "$here/read_study_window.py" \
  "$work/programa" "$screen_shot" ${TRASVELO_ESTUDIO_SHOTS:+"$TRASVELO_ESTUDIO_SHOTS"}
