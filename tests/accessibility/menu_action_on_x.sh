#!/usr/bin/env bash
# A screen reader's action on "Sesión de preguntas..." answers at once and the chooser shows
# right after (menu_action.py), on the real program on a private X server with a private
# D-Bus session and its accessibility bus. Nothing here is skipped; Xvfb, the bus and the
# program always end with it.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
require_accessibility_tools

make_work

# A program folder of its own: the program, and one topic of one question.
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
"$python" "$here/read_session.py" --write-topic "$work/programa/Francia.pre"

start_private_x
private_runtime

run_reader 90 "the menu action" "$here/menu_action.py" "$work/programa/trasvelo"
