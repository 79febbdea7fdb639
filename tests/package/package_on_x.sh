#!/usr/bin/env bash
# The program of the Debian package, unpacked with dpkg-deb -x into a temporary root and
# started from that root's usr/bin/trasvelo on a private X server, with a private D-Bus
# session and its accessibility bus, and HOME and XDG_DATA_HOME in a temporary folder
# (installed_program.py drives it). The root's tree is compared before and after, byte for
# byte: the program writes nothing into its installed files. Nothing here is skipped: a
# missing tool or package fails the test with a message. Xvfb, the bus, the program and its
# help viewer always end with it.
#   package_on_x.sh <package folder> <version>
set -euo pipefail
package_dir="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3 # Debian's python, which has pyatspi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in dpkg-deb Xvfb xdpyinfo dbus-run-session dbus-send xdotool "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi2-core is missing (./dev installs it)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (./dev installs it)"
arch=$(dpkg --print-architecture)
deb=$(ls "$package_dir"/trasvelo_"$version"-*_"$arch".deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || fail "no trasvelo_$version-*_$arch.deb in $package_dir: ./dev package builds it"

work=$(mktemp -d)
cleanup() {
  [ -n "${session_pid:-}" ] && kill "$session_pid" 2>/dev/null
  # A help window the program left open, by the record the program keeps of it.
  if [ -f "$work/data/trasvelo-ayuda/visor" ]; then
    read -r viewer _ <"$work/data/trasvelo-ayuda/visor" || true
    [ -n "${viewer:-}" ] && kill "$viewer" 2>/dev/null
  fi
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

root="$work/root"
dpkg-deb -x "$deb" "$root"
cp -a "$root" "$work/before"
tree() { (cd "$1" && find . -printf '%p %y %m %s %l\n' | sort); }

export HOME="$work/home"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset TRASVELO_LOCK_FILE DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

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

status=0
timeout --kill-after=10 150 dbus-run-session -- "$python" "$here/installed_program.py" \
  "$root" "$work/program.log" >"$work/session.log" 2>&1 &
session_pid=$!
wait "$session_pid" || status=$?
session_pid=
grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
  -e 'SpiRegistry daemon' "$work/session.log" || true
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 124 ] && echo "FAIL: the run took longer than 150 s" >&2
  echo "--- program output" >&2
  cat "$work/program.log" >&2 2>/dev/null || true
  exit 1
fi

# Nothing written, changed or removed under the unpacked root.
diff -r --no-dereference "$work/before" "$root" || fail "the program changed its installed files"
[ "$(tree "$work/before")" = "$(tree "$root")" ] || {
  diff <(tree "$work/before") <(tree "$root") >&2
  fail "the program changed the tree of its installed files"
}
[ ! -e "$XDG_RUNTIME_DIR/trasvelo.lock" ] || fail "the lock was left behind"
echo "package on X: ok"
