#!/usr/bin/env bash
# Runs a command beside a private sound server with a null sink (sound_server.sh), and ends
# the server after it; the command's status is the script's.
#   with_sound_server.sh pipewire|pulseaudio COMMAND [ARGUMENT...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x_session.sh
. "$here/x_session.sh"
# shellcheck source=sound_server.sh
. "$here/sound_server.sh"
server="$1"
shift
make_work
trap 'end_sound_server; end_work' EXIT
start_sound_server "$server"
status=0
"$@" || status=$?
exit "$status"
