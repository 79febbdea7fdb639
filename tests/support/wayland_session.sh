# Sourced, after x_session.sh, by the tests that start the real program on Wayland: Debian's
# Weston with its headless backend, on the test's own runtime folder (private_runtime), with
# a keyboard of its own (weston_keys.so, written to through wayland_keys.py), and no X
# server in sight. Nothing here is skipped: a missing tool fails the test with a message.
# end_work (x_session.sh) ends Weston and the clients it started.

require_wayland_tools() {
    command -v weston >/dev/null || fail "weston is missing (./dev installs it)"
    [ -f /usr/lib/x86_64-linux-gnu/libweston-10/headless-backend.so ] ||
        ls /usr/lib/*/libweston-10/headless-backend.so >/dev/null 2>&1 ||
        fail "Weston's headless backend is missing (./dev installs weston)"
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 ||
        fail "Qt's Wayland plugin is missing (./dev installs qt6-wayland)"
}

# start_private_weston MODULE: starts Weston on a socket of the runtime folder with the
# keyboard module MODULE, and exports WAYLAND_DISPLAY and TRASVELO_WESTON_KEYS (the FIFO of
# the keyboard); DISPLAY is unset, as in a Wayland session without X. Sets weston_pid.
start_private_weston() {
    local module="$1"
    [ -n "${XDG_RUNTIME_DIR:-}" ] || fail "start_private_weston needs private_runtime first"
    [ -f "$module" ] || fail "the keyboard module $module is missing"
    export TRASVELO_WESTON_KEYS="$work/keys"
    mkfifo "$TRASVELO_WESTON_KEYS"
    # The desktop's shell, as a user has it, without its panel, lock screen or on-screen
    # keyboard, and without animations: a closing window's fade keeps the keyboard from the
    # window below until it ends.
    cat >"$work/weston.ini" <<'INI'
[core]
shell=desktop-shell.so
idle-time=0

[shell]
panel-position=none
locking=false
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
INI
    unset DISPLAY
    weston --backend=headless-backend.so --socket=trasvelo-wayland --config="$work/weston.ini" \
        --modules="$module" --log="$work/weston.log" >"$work/weston.out" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/trasvelo-wayland" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/trasvelo-wayland" ] ||
        fail "Weston did not start: $(cat "$work/weston.out" "$work/weston.log" 2>/dev/null)"
    grep -q "trasvelo keys" "$work/weston.log" &&
        fail "Weston's keyboard did not start: $(grep "trasvelo keys" "$work/weston.log")"
    export WAYLAND_DISPLAY=trasvelo-wayland
}
