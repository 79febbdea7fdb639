#!/usr/bin/env bash
# A test program of windows (the topic-name dialog, the message boxes) run on a private Xvfb
# of each screen size the program is tried on, at scale 1, and at scale 2 on the largest.
# The windows it looks at are saved as pictures in the folder given (to be looked at).
set -euo pipefail
test_program="$1"
pictures="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x_session.sh
. "$here/x_session.sh"
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work
mkdir -p "$pictures"
export QT_QPA_PLATFORM=xcb
for run in 800x600:1 1024x768:1 1280x1024:1 1280x1024:2; do
  screen="${run%:*}"
  scale="${run#*:}"
  start_private_x "$screen"
  echo "== $screen, scale $scale"
  QT_SCALE_FACTOR="$scale" TRASVELO_SCREENSHOTS="$pictures" "$test_program" -silent
  kill "$xpid"
  wait "$xpid" 2>/dev/null || true
  xpid=
done
echo "pictures in $pictures"
