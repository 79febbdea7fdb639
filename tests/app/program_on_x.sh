#!/usr/bin/env bash
# Starts the real program on a private X server, waits for its "TRASVELO" window, checks
# that a second copy is refused without a main window (also one started with --sesion), and
# ends the first with Esc.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
work=$(mktemp -d)
trap 'kill "${xpid:-}" "${p1:-}" "${p2:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

start_private_x
export QT_QPA_PLATFORM=xcb
export TRASVELO_LOCK_FILE="$work/trasvelo.lock"

windows() { xdotool search --onlyvisible --name '^TRASVELO$' 2>/dev/null || true; }
wait_for() { # wait_for <count> : until that many TRASVELO windows are mapped
  for _ in $(seq 150); do
    [ "$(windows | wc -l)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for $1 TRASVELO window(s)"; return 1
}

"$program" >"$work/first.log" 2>&1 &
p1=$!
wait_for 1
main=$(windows | head -n 1)
geometry=$(xwininfo -id "$main" | awk '/Width:|Height:/ {print $2}' | tr '\n' ' ')
echo "main window: $geometry"

# Sound, printing and the libraries behind them are loaded when first used: a start that
# plays and prints nothing maps none of them.
unused='libpulse|libsndfile|libQt6PrintSupport|trasvelo-sound|trasvelo-printing'
if grep -E "$unused" "/proc/$p1/maps" >"$work/mapped"; then
  echo "mapped at start though nothing was played or printed:"
  awk '{print $NF}' "$work/mapped" | sort -u
  exit 1
fi
echo "nothing of sound or printing is mapped at start"

# A second copy shows only its refusal, and ends once it is answered; one asked to start a
# session (--sesion) too, and the first copy stays as it was: idle, as Esc shows below.
for second in "" "--sesion"; do
  # shellcheck disable=SC2086
  "$program" ${second:+$second "Cultura general"} >"$work/second.log" 2>&1 &
  p2=$!
  wait_for 2
  box=$(windows | grep -v "^$main$" | head -n 1)
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 50); do kill -0 "$p2" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$p2" 2>/dev/null; then echo "second copy ${second:-} did not end"; exit 1; fi
  kill -0 "$p1" || { echo "first copy ended too"; exit 1; }
  [ "$(windows | wc -l)" -eq 1 ] || { echo "a window of the second copy is left"; exit 1; }
done

# Esc in the idle window ends the program.
xdotool windowfocus --sync "$main" key Escape
for _ in $(seq 50); do kill -0 "$p1" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$p1" 2>/dev/null; then echo "Esc did not end the program"; exit 1; fi
[ ! -e "$TRASVELO_LOCK_FILE" ] || { echo "lock left behind"; exit 1; }
echo "program on X: ok"
