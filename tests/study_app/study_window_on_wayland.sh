#!/usr/bin/env bash
# The real study window on a headless Wayland compositor (Debian's Weston), with a private
# D-Bus session and its accessibility bus, and no X: a short mock exam on keys read back
# through AT-SPI (read_wayland_study.py), and nothing said on the standard error.
#   study_window_on_wayland.sh STUDY_WINDOW KEYBOARD_MODULE
set -euo pipefail
program="$1"
keyboard="$2"
here="$(cd "$(dirname "$0")" && pwd)"
support="$here/../support"
# shellcheck source=../support/x_session.sh
. "$support/x_session.sh"
# shellcheck source=../support/wayland_session.sh
. "$support/wayland_session.sh"
require_accessibility_tools
require_wayland_tools

make_work
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo-estudio"
"$python" "$here/../app/read_wayland_session.py" --write-topic "$work/programa/Dos preguntas.pre"

private_runtime
start_private_weston "$keyboard"
program_log="$work/programa/window.log"
run_reader 120 "the study window on Wayland" "$here/read_wayland_study.py" \
  "$work/programa/trasvelo-estudio"
