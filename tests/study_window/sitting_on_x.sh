#!/usr/bin/env bash
# Starts the sitting window on a private X server of 800x600 with a private D-Bus session and
# its accessibility bus, and sits mock exams in it on the keyboard alone, hearing them
# through AT-SPI as a screen reader does (read_sitting.py). Nothing here is skipped: a
# missing tool or a bus that does not start fails the test with a message. Xvfb, the bus and
# the program always end with it.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
require_accessibility_tools

make_work
mkdir "$work/programa"
"$python" "$here/read_sitting.py" --write-topics "$work/programa"

start_private_x 800x600
private_runtime

run_reader 150 "the sittings read through AT-SPI" "$here/read_sitting.py" "$program" "$work/programa"
