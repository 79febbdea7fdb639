# Sourced by the tests and benches that play the program's sounds on a real sound server. It
# starts a private one from Debian's packages, PipeWire (with WirePlumber and
# pipewire-pulse, as Debian 12's desktops have it) or PulseAudio, with a null sink as the
# default sink, whose monitor sound_check.py records. Everything the server keeps (its
# runtime folder, its bus, its configuration and state) is under `work`; no sound card,
# Bluetooth device or camera is opened, and nothing of the user's is read or written.
#
#   start_sound_server pipewire|pulseaudio
#       needs `work` (x_session.sh's make_work) and the fail function; exports
#       XDG_RUNTIME_DIR=$work/runtime (the program's libpulse finds the server there), HOME,
#       XDG_CONFIG_HOME, XDG_STATE_HOME and DBUS_SESSION_BUS_ADDRESS of its own, and
#       TRASVELO_NULL_SINK, the sink's name, and TRASVELO_SOUND_SERVER, the server's. The
#       servers are ended by end_sound_server, by their pids.

TRASVELO_NULL_SINK=trasvelo_null

require_sound_tools() {
    for tool in pactl parec dbus-daemon "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
    done
}

# The environment of a private server: a runtime folder, home, configuration and state of
# its own, and a D-Bus session bus of its own (WirePlumber asks for one).
private_sound_environment() {
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export XDG_STATE_HOME="$work/home/.local/state"
    # Never the user's runtime folder, where the user's own server is.
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    unset PULSE_SERVER PULSE_SINK PULSE_SOURCE PULSE_COOKIE PULSE_CLIENTCONFIG PIPEWIRE_REMOTE
    local bus
    bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
        --address="unix:path=$XDG_RUNTIME_DIR/bus") || fail "the private D-Bus bus did not start"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    sound_pids+=("$(sed -n 2p <<<"$bus")")
}

start_pipewire() {
    require_sound_tools pipewire wireplumber pipewire-pulse
    # WirePlumber opens no device of the machine: no ALSA card, Bluetooth or camera.
    mkdir -p "$XDG_CONFIG_HOME/wireplumber/main.lua.d" "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
    cat >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/51-trasvelo-test.lua" <<'LUA'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
LUA
    echo 'bluez_monitor.enabled = false' \
        >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/51-trasvelo-test.lua"
    pipewire >"$work/pipewire.log" 2>&1 &
    sound_pids+=($!)
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || fail "pipewire did not start: $(cat "$work/pipewire.log")"
    wireplumber >"$work/wireplumber.log" 2>&1 &
    sound_pids+=($!)
    pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
    sound_pids+=($!)
}

start_pulseaudio() {
    require_sound_tools pulseaudio
    cat >"$work/pulseaudio.pa" <<'PA'
load-module module-native-protocol-unix
load-module module-null-sink sink_name=trasvelo_null norewinds=1
set-default-sink trasvelo_null
PA
    # norewinds: a sink that rewinds to mix a new sound in sooner hands its monitor the same
    # stretch twice, and the recording would hold both.
    # -n: none of the system's configuration (no card is looked for); no autospawn, no exit
    # when idle, no pid file of the user's.
    pulseaudio -n -F "$work/pulseaudio.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --disallow-exit --log-target=stderr >"$work/pulseaudio.log" 2>&1 &
    sound_pids+=($!)
}

start_sound_server() {
    sound_pids=()
    private_sound_environment
    case "$1" in
    pipewire) start_pipewire ;;
    pulseaudio) start_pulseaudio ;;
    *) fail "no such sound server: $1" ;;
    esac
    # No client before the server's socket is there: a client makes the folder pulse/ of
    # the runtime folder in a way pipewire-pulse refuses to start in.
    for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.05; done
    for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
    pactl info >/dev/null 2>&1 || fail "$1 does not answer: $(cat "$work"/p*.log)"
    if ! pactl list short sinks | grep -q "$TRASVELO_NULL_SINK"; then
        pactl load-module module-null-sink sink_name="$TRASVELO_NULL_SINK" >/dev/null ||
            fail "no null sink on $1"
        pactl set-default-sink "$TRASVELO_NULL_SINK"
    fi
    for _ in $(seq 100); do
        [ "$(pactl get-default-sink 2>/dev/null)" = "$TRASVELO_NULL_SINK" ] && break
        sleep 0.05
    done
    [ "$(pactl get-default-sink)" = "$TRASVELO_NULL_SINK" ] || fail "the null sink is not the default"
    export TRASVELO_NULL_SINK TRASVELO_SOUND_SERVER="$1"
}

end_sound_server() {
    local pid
    for pid in "${sound_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${sound_pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    sound_pids=()
}
