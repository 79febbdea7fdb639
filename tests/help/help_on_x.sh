#!/usr/bin/env bash
# Starts the real program, with its help, on a private X server with a private D-Bus session
# and its accessibility bus, and reads the help it opens in Qt Assistant through AT-SPI
# (read_help.py). The user's folders are temporary, so Assistant's per-user copy of the help
# and the program's record of its viewer are the test's own. Nothing here is skipped: a
# missing tool or a bus that does not start fails the test with a message. Xvfb, the bus,
# the program and its help windows always end with it.
set -euo pipefail
program="$1"
help_folder="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
require_accessibility_tools

make_work
viewer_record="$work/XDG_DATA_HOME/trasvelo-ayuda/visor"

# A program folder of its own: the program and its help.
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
cp "$help_folder/trasvela.qhc" "$help_folder/trasvela.qch" "$work/programa/"
for v in XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME; do
    mkdir "$work/$v"
    export "$v=$work/$v"
done
# An English desktop: the help speaks Spanish all the same.
export LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE

start_private_x
private_runtime

run_reader 150 "reading the help" "$here/read_help.py" "$work/programa/trasvelo"
