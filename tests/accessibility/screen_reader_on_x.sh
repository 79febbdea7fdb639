#!/usr/bin/env bash
# Starts the real program on a private X server with a private D-Bus session and its
# accessibility bus, and reads a question session back through AT-SPI as a screen reader
# would (read_session.py, or the reader named second). Nothing here is skipped: a missing
# tool or a bus that does not start fails the test with a message. Xvfb, the bus and the
# program always end with it.
set -euo pipefail
program="$1"
# The reader: read_session.py, or another of this folder (menu_action.py) on the same topic.
reader="${2:-read_session.py}"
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

run_reader 120 "the screen reader's $reader" "$here/$reader" "$work/programa/trasvelo"
