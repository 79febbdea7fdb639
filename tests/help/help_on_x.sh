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
python=/usr/bin/python3 # Debian's python, which has pyatspi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in Xvfb xdpyinfo dbus-run-session dbus-send xdotool "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (./dev installs it)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (./dev installs it)"

work=$(mktemp -d)
cleanup() {
    [ -n "${session_pid:-}" ] && kill "$session_pid" 2>/dev/null
    # A help window the program left open, by the record the program keeps of it.
    if [ -f "${XDG_DATA_HOME:-/nonexistent}/trasvelo-ayuda/visor" ]; then
        read -r viewer _ <"$XDG_DATA_HOME/trasvelo-ayuda/visor" || true
        [ -n "${viewer:-}" ] && kill "$viewer" 2>/dev/null
    fi
    [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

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

# A display number the X server picks itself.
exec 3>"$work/display"
# -noreset: by default the server resets when its last client leaves, and a client that
# connects during the reset is refused.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
export TRASVELO_LOCK_FILE="$work/trasvelo.lock"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

status=0
timeout --kill-after=10 150 dbus-run-session -- "$python" "$here/read_help.py" \
    "$work/programa/trasvelo" >"$work/session.log" 2>&1 &
session_pid=$!
wait "$session_pid" || status=$?
session_pid=
grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon' "$work/session.log" || true
if [ "$status" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "FAIL: reading the help took longer than 150 s" >&2
    echo "--- program output" >&2
    cat "$work/programa/program.log" >&2 2>/dev/null || true
    exit 1
fi
