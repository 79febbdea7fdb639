#!/usr/bin/env bash
# The launcher's "Repaso de hoy" from end to end on a private X server: trasvelo-temario
# repaso --abrir writes today's review and starts the real program beside it with the
# review's session chosen; the first question is on screen without the topic chooser, F2
# answers it, and the journal holds the answer under "Repaso de hoy.pre" with the identity
# of the question of the topic it came from. Nothing is skipped: a missing tool fails it.
set -euo pipefail
program="$1"
companion="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work

# A program folder of its own: both programs and one topic, never studied.
mkdir "$work/programa"
cp "$program" "$work/programa/trasvelo"
cp "$companion" "$work/programa/trasvelo-temario"
"$python" "$here/../journal/journal_check.py" write-topic "$work/programa/Tema.pre"

start_private_x
private_runtime
export QT_QPA_PLATFORM=xcb


# The action's command, with the topic to take new questions from.
"$work/programa/trasvelo-temario" repaso Tema --abrir >"$work/repaso.log" 2>&1 ||
  fail "repaso failed: $(cat "$work/repaso.log")"
grep -qx 'Repaso de hoy.pre: 2 preguntas: 2 nuevas' "$work/repaso.log" ||
  fail "repaso said: $(cat "$work/repaso.log")"
wait_for_windows 1 "the main window with the review's session"
main=$(trasvelo_windows | head -n 1)
pid=$(xdotool getwindowpid "$main")
sleep 0.5
# A session is under way (no chooser was shown): F2 answers its first question.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers F2
wait_for_windows 2 "the feedback of the answer"
kill -KILL "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done

"$python" - "$work/programa" <<'PY'
import hashlib, sqlite3, sys
folder = sys.argv[1]
with open(folder + "/Tema.pre", "rb") as f:
    first = f.read(2400)
identity = int.from_bytes(hashlib.sha256(first[:1200]).digest()[:8], "big") & 0x7FFFFFFFFFFFFFFF
db = sqlite3.connect(folder + "/historial.sqlite")
rows = db.execute("SELECT t.file_name, a.record, a.question FROM answers a "
                  "JOIN topics t ON t.id = a.topic").fetchall()
print("answers:", rows)
if rows != [("Repaso de hoy.pre", 1, identity)]:
    print("FAIL: the review's first question was not answered in its session", file=sys.stderr)
    sys.exit(1)
PY
echo "review on X: ok"
