#!/usr/bin/env bash
# The real program on a private X server, ended the two ways a user ends it, each after one
# answer given with F2:
#   - its window closed in the middle of the session, as the close box or Alt+F4 asks a
#     window manager to (tests/support/close_window.py sends the same message);
#   - Esc, which leaves the session, then Esc again, the exit command.
# Either way the session has its end in the journal, as Esc records it, and the program leaves
# no -wal file behind: everything is in the journal's file. Nothing is skipped: a missing tool
# fails the test with a message.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work
start_private_x
private_runtime
export QT_QPA_PLATFORM=xcb

# run_until <how>: a program folder of its own, a session, an answer, and the end <how>
# ("close" or "esc").
run_until() {
  local how="$1" folder="$work/$1"
  mkdir "$folder"
  cp "$program" "$folder/trasvelo"
  "$python" "$here/journal_check.py" write-topic "$folder/Tema.pre"
  "$folder/trasvelo" >"$folder/program.log" 2>&1 &
  local pid=$!
  wait_for_windows 1 "the main window"
  local main
  main=$(trasvelo_windows | head -n 1)
  # Estudio (Alt+E), Sesión de preguntas (S); in the chooser Tab enters the list and the
  # space bar takes the topic under the cursor.
  press "$main" alt+e s
  wait_for_windows 2 "the topic chooser"
  press "$(trasvelo_windows | grep -vx "$main" | head -n 1)" Tab space
  wait_for_windows 1 "the first question"
  sleep 0.5
  press "$main" F2
  wait_for_windows 2 "the feedback of the answer"
  press "$(trasvelo_windows | grep -vx "$main" | head -n 1)" Return
  wait_for_windows 1 "the second question"
  sleep 0.5
  case "$how" in
    close) "$python" "$here/../support/close_window.py" "$main" ;;
    esc) press "$main" Escape Escape ;;
  esac
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end ($how): $(cat "$folder/program.log")"
  wait "$pid" || fail "the program ended with status $? ($how): $(cat "$folder/program.log")"
  echo "ended ($how)"
  ls -l "$folder" | grep historial || true
  "$python" "$here/journal_check.py" closed "$folder/historial.sqlite" "$folder/Tema.pre"
}

run_until close
run_until esc
