#!/usr/bin/env bash
# The real program on a private X server: a session of a two-question topic is opened with
# the keyboard, the first question is answered with F2, and the program is killed (SIGKILL)
# the moment its feedback shows. The journal must then hold that answer: the student saw it
# taken. Nothing is skipped: a missing tool fails the test with a message.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work

# A program folder of its own: the program and one topic.
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
"$python" "$here/journal_check.py" write-topic "$work/programa/Tema.pre"

start_private_x
private_runtime
export QT_QPA_PLATFORM=xcb

"$work/programa/trasvelo" >"$work/program.log" 2>&1 &
pid=$!
wait_for_windows 1 "the main window"
main=$(trasvelo_windows | head -n 1)
# Estudio (Alt+E), Sesión de preguntas (S); in the chooser Tab enters the list and the space
# bar takes the topic under the cursor.
press "$main" alt+e s
wait_for_windows 2 "the topic chooser"
press "$(trasvelo_windows | grep -vx "$main" | head -n 1)" Tab space
wait_for_windows 1 "the first question"
sleep 0.5
[ -e "$work/programa/historial.sqlite" ] || fail "the session made no journal: $(cat "$work/program.log")"
press "$main" F2
wait_for_windows 2 "the feedback of the answer"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
echo "killed with the feedback on screen"
ls -l "$work/programa" | grep historial || true
"$python" "$here/journal_check.py" killed "$work/programa/historial.sqlite" "$work/programa/Tema.pre"
