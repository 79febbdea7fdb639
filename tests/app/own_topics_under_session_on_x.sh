#!/usr/bin/env bash
# The companion's own topics under a session of the real program, on a private X server. The
# program reads a session's questions from the topic file one at a time, by their record:
# while it runs with a session open on "Repaso de hoy.pre" or "Simulacro.pre", repaso and
# simulacro refuse to replace that file (exit 1, nothing written) and repaso with nothing
# due leaves it. Once the session has ended (Esc), or the program is gone without ending it
# (killed), or a new copy runs that never opened it, they write again. Nothing is skipped: a
# missing tool fails it.
set -euo pipefail
program="$1"
companion="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool sha256sum "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work

mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
cp "$companion" "$work/programa/trasvelo-temario"
"$python" "$here/../journal/journal_check.py" write-topic "$work/programa/Tema.pre"
companion="$work/programa/trasvelo-temario"
journal="$work/programa/historial.sqlite"

start_private_x
private_runtime
export QT_QPA_PLATFORM=xcb

# open_sessions NAME: the sessions on topic NAME without an end in the journal.
open_sessions() {
  "$python" - "$journal" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=5)
print(db.execute("SELECT count(*) FROM sessions s JOIN topics t ON t.id = s.topic "
                 "WHERE s.ended_ms IS NULL AND t.file_name = ?", (sys.argv[2],)).fetchone()[0])
PY
}

# wait_for_sessions NAME COUNT: until that many sessions on NAME are open (15 s).
wait_for_sessions() {
  for _ in $(seq 150); do
    [ -e "$journal" ] && [ "$(open_sessions "$1")" -eq "$2" ] && return 0
    sleep 0.1
  done
  fail "the journal has not $2 open sessions on $1: $(cat "$work/program.log" 2>/dev/null)"
}

# run_companion EXPECTED-CODE ARGUMENT...: runs the companion; its output in $work/out,
# $work/err.
run_companion() {
  local expected="$1" code=0
  shift
  "$companion" "$@" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" -eq "$expected" ] ||
    fail "trasvelo-temario $* exited with $code, not $expected: $(cat "$work/out" "$work/err")"
}

version() { stat -c %i "$1"; sha256sum <"$1"; } # the file as it stands: inode and bytes

# wait_until_gone PID: a copy killed, whether this shell started it or the companion did.
wait_until_gone() {
  wait "$1" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "the program $1 did not end"
}

refusal() {
  echo "trasvelo-temario: $1 no se reemplaza mientras Trasvelo tenga abierta una sesión de" \
    "preguntas sobre él, que lee sus preguntas del archivo: acabe la sesión y vuelva a" \
    "pedirlo; no se ha escrito nada"
}

# --- Today's review, under the session the launcher's "Repaso de hoy" opened on it.
run_companion 0 repaso Tema --abrir
wait_for_windows 1 "the main window with the review's session"
main=$(trasvelo_windows | head -n 1)
pid=$(xdotool getwindowpid "$main")
wait_for_sessions "Repaso de hoy.pre" 1
review="$work/programa/Repaso de hoy.pre"
before=$(version "$review")

run_companion 1 repaso Tema
[ "$(cat "$work/err")" = "$(refusal "Repaso de hoy.pre")" ] || fail "repaso said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "repaso wrote: $(cat "$work/out")"
[ "$(version "$review")" = "$before" ] || fail "the review was replaced under its session"
# Nothing due and no topic named: the review would go, and stays.
run_companion 0 repaso --fecha 2000-01-01
grep -qx "Repaso de hoy.pre se deja como está: Trasvelo tiene abierta una sesión de preguntas sobre él" \
  "$work/err" || fail "repaso with nothing due said: $(cat "$work/out" "$work/err")"
[ "$(version "$review")" = "$before" ] || fail "the review was removed under its session"
echo "review refused under its session: ok"

# Esc leaves the session: the program runs on, the session has its end, and the review is
# written again.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers Escape
wait_for_sessions "Repaso de hoy.pre" 0
kill -0 "$pid" || fail "the program ended with its session"
run_companion 0 repaso Tema
grep -qx 'Repaso de hoy.pre: 2 preguntas: 2 nuevas' "$work/out" || fail "repaso said: $(cat "$work/out")"
[ "$(version "$review")" != "$before" ] || fail "the review was not replaced after its session"
echo "review replaced once its session ended: ok"

# --- A mock exam, under a session started on it.
run_companion 0 simulacro Tema --preguntas 2 --semilla 1
kill -KILL "$pid"
wait_until_gone "$pid"
"$work/programa/trasvelo" --sesion Simulacro >"$work/program.log" 2>&1 &
pid=$!
wait_for_windows 1 "the main window with the mock exam's session"
wait_for_sessions "Simulacro.pre" 1
exam="$work/programa/Simulacro.pre"
before=$(version "$exam")
run_companion 1 simulacro Tema --preguntas 1
[ "$(cat "$work/err")" = "$(refusal "Simulacro.pre")" ] || fail "simulacro said: $(cat "$work/err")"
[ "$(version "$exam")" = "$before" ] || fail "the mock exam was drawn again under its session"
echo "mock exam refused under its session: ok"

# Killed in the session, which keeps no end: the program is gone, and the exam is drawn again.
kill -KILL "$pid"
wait_until_gone "$pid"
[ "$(open_sessions "Simulacro.pre")" -eq 1 ] || fail "the killed session has an end"
run_companion 0 simulacro Tema --preguntas 1
[ "$(version "$exam")" != "$before" ] || fail "the mock exam was not drawn after the program was killed"
# A new copy that has opened no session: the killed copy's session is not its own.
"$work/programa/trasvelo" >"$work/program.log" 2>&1 &
pid=$!
wait_for_windows 1 "the main window"
[ -s "$TRASVELO_LOCK_FILE" ] || fail "the program holds no lock at $TRASVELO_LOCK_FILE"
before=$(version "$exam")
run_companion 0 simulacro Tema --preguntas 2
[ "$(version "$exam")" != "$before" ] || fail "a session of a killed copy held the mock exam"
kill -KILL "$pid"
wait_until_gone "$pid"
echo "mock exam drawn again once the program was gone: ok"
