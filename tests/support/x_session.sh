# Sourced by the tests that start the real program on a private X server with a private
# D-Bus session and its accessibility bus, and read it through AT-SPI. Nothing here is
# skipped: a missing tool or a server that does not start fails the test with a message.
# make_work gives the test its temporary folder `work`; the X server (or the Weston of
# wayland_session.sh), the reader and the help viewer the program recorded go with it when
# the test ends.

python=/usr/bin/python3 # Debian's python, which has pyatspi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

require_accessibility_tools() {
    for tool in "$@" Xvfb xdpyinfo dbus-run-session dbus-send xdotool "$python"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (./dev installs it)"
    "$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (./dev installs it)"
}

# The temporary folder of the test, `work`, removed at its end with everything started here.
# A help viewer left open by the program is ended too when `viewer_record` names the file
# where the program records it.
make_work() {
    work=$(mktemp -d)
    trap end_work EXIT
    trap 'exit 1' TERM INT
}

# Each end is tried whatever came before it: a process already gone is no failure (under
# set -e a failed kill or pkill here would end the test with its status after it passed).
end_work() {
    if [ -n "${session_pid:-}" ]; then kill "$session_pid" 2>/dev/null || true; fi
    if [ -n "${viewer_record:-}" ] && [ -f "$viewer_record" ]; then
        local viewer=""
        read -r viewer _ <"$viewer_record" || true
        if [ -n "$viewer" ]; then kill "$viewer" 2>/dev/null || true; fi
    fi
    if [ -n "${xpid:-}" ]; then kill "$xpid" 2>/dev/null || true; fi
    # A Weston of wayland_session.sh: the clients it started first, then Weston itself.
    if [ -n "${weston_pid:-}" ]; then
        pkill -TERM -P "$weston_pid" 2>/dev/null || true
        kill "$weston_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$work"
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY; sets xpid. The screen
# is 1024x768 unless another size is given.
start_private_x() {
    local screen="${1:-1024x768}"
    exec 3>"$work/display"
    # -noreset: by default the server resets when its last client leaves, and a client that
    # connects during the reset (the program, right after the xdpyinfo check) is refused.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer: $(cat "$work/xvfb.log")"
}

# The program's lock and runtime folder of the test's own, and no session bus of the user's.
private_runtime() {
    export TRASVELO_LOCK_FILE="$work/trasvelo.lock"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
}

# The program's mapped windows (each titled TRASVELO), one id a line.
trasvelo_windows() { xdotool search --onlyvisible --name '^TRASVELO$' 2>/dev/null || true; }

# wait_for_windows <count> <what>: until exactly that many TRASVELO windows are mapped (15 s).
wait_for_windows() {
    for _ in $(seq 300); do
        [ "$(trasvelo_windows | wc -l)" -eq "$1" ] && return 0
        sleep 0.05
    done
    fail "timed out waiting for $2 ($(trasvelo_windows | wc -l) windows)"
}

# press <window> <key>...: focuses the window and presses each key in turn.
press() {
    local w="$1"
    shift
    xdotool windowfocus --sync "$w"
    for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.2; done
}

# run_reader SECONDS WHAT SCRIPT ARG...: runs a reader in a private D-Bus session, shows
# what it printed, and fails the test when the reader failed or took longer than SECONDS.
# The program's own output ($program_log, by default program.log beside the program in
# $work/programa) is shown on failure.
run_reader() {
    local seconds="$1" what="$2"
    shift 2
    local status=0
    timeout --kill-after=10 "$seconds" dbus-run-session -- "$python" "$@" \
        >"$work/session.log" 2>&1 &
    session_pid=$!
    wait "$session_pid" || status=$?
    session_pid=
    grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
        -e 'SpiRegistry daemon' "$work/session.log" || true
    if [ "$status" -ne 0 ]; then
        [ "$status" -eq 124 ] && echo "FAIL: $what took longer than $seconds s" >&2
        echo "--- program output" >&2
        cat "${program_log:-$work/programa/program.log}" >&2 2>/dev/null || true
        exit 1
    fi
}
