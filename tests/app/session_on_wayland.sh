#!/usr/bin/env bash
# The real program on a headless Wayland compositor (Debian's Weston), with a private D-Bus
# session and its accessibility bus, and no X: a whole session on keys, the feedback, the end
# dialog, the chooser and the chart read back through AT-SPI (read_wayland_session.py), and
# nothing said on the standard error. Nothing here is skipped; Weston, the bus and the
# program always end with it.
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

# A program folder of its own: the program, and one topic of two questions.
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
"$python" "$here/read_wayland_session.py" --write-topic "$work/programa/Dos preguntas.pre"

private_runtime
start_private_weston "$keyboard"

run_reader 120 "the session on Wayland" "$here/read_wayland_session.py" "$work/programa/trasvelo"
