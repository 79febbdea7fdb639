#!/usr/bin/env bash
# The program laid out as installed (bin, share/trasvelo, its plugins), in a temporary root,
# started on a private X server with a home folder of the test's own:
#  - topic files named on its command line, as a double click on them in the file manager
#    starts it: the running copy adds them once its window shows, says what it did not add
#    and what it did, each in one box; a second copy adds them the same way, then refuses
#    to run; a file that is no topic, or a topic of a name already taken, is not copied;
#  - a start that plays and prints nothing maps none of the libraries of sound and printing;
#  - a user's folder that cannot be made: one box before the main window, which then opens.
# Usage: installed_on_x.sh PROGRAM PLUGIN_FOLDER PLUGIN_INSTALL_FOLDER PROGRAM_FOLDER
set -euo pipefail
program="$1" plugins="$2" plugin_install="$3" program_folder="$4"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
for tool in Xvfb xdpyinfo xdotool xwininfo cmp; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
make_work
start_private_x
private_runtime
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
unset XDG_DATA_HOME

# The layout of the package.
root="$work/root"
mkdir -p "$root/usr/bin" "$root/usr/share/trasvelo" "$root/usr/$plugin_install"
cp "$program" "$root/usr/bin/trasvelo"
cp "$plugins"/*.so "$root/usr/$plugin_install/"
for file in Trasvel1.wav Trasvel2.wav "Cultura general.pre" cuestionario.txt trasvela.qhc trasvela.qch; do
  cp "$program_folder/$file" "$root/usr/share/trasvelo/"
done
trasvelo="$root/usr/bin/trasvelo"

windows() { xdotool search --onlyvisible --name '^TRASVELO$' 2>/dev/null || true; }
width() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {print $2}'; }
main_window() { # the main window: 98 % of the screen's width
  local w
  for w in $(windows); do [ "$(width "$w")" -ge 900 ] && { echo "$w"; return; }; done
  return 0
}
boxes() { # the windows that are not the main window: message boxes
  local w
  for w in $(windows); do [ "$(width "$w")" -lt 900 ] && echo "$w"; done
  return 0
}
wait_until() { # wait_until <what> <command...>: up to 15 s
  local what="$1"
  shift
  for _ in $(seq 150); do "$@" && return 0; sleep 0.1; done
  fail "timed out waiting for $what"
}
has_main() { [ -n "$(main_window)" ]; }
has_box() { [ -n "$(boxes)" ]; }
# answer_boxes <pid> <count>: presses Return on each box as it comes, until the process ends
# or the main window is alone; fails unless exactly <count> boxes came.
answer_boxes() {
  local pid="$1" expected="$2" answered=0 box
  for _ in $(seq 200); do
    box=$(boxes | head -n 1)
    if [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" key Return
      answered=$((answered + 1))
      for _ in $(seq 50); do xwininfo -id "$box" >/dev/null 2>&1 || break; sleep 0.1; done
      continue
    fi
    kill -0 "$pid" 2>/dev/null || break
    [ "$answered" -ge "$expected" ] && sleep 0.5 && [ -z "$(boxes)" ] && break
    sleep 0.1
  done
  [ "$answered" -eq "$expected" ] || fail "$answered message boxes came, not $expected"
}
ended() { ! kill -0 "$1" 2>/dev/null; }

export HOME="$work/home"
mkdir -p "$HOME" "$work/Descargas"
topics="$HOME/.local/share/trasvelo"
head -c $((2400 * 2)) /dev/urandom >"$work/Descargas/Física 2º.pre"
head -c 2400 /dev/urandom >"$work/Descargas/Historia.pre"
echo "no es un temario" >"$work/Descargas/notas.txt"
# A name written on Windows, in Windows-1252 ("Café ÿ.pre"), which is not UTF-8.
windows_name="$(printf 'Caf\351 \377.pre')"
head -c 2400 /dev/urandom >"$work/Descargas/$windows_name"

echo "== a double click on two topics and on a text file: the program starts with them"
"$trasvelo" "$work/Descargas/Física 2º.pre" "$work/Descargas/notas.txt" \
  "$work/Descargas/$windows_name" >"$work/first.log" 2>&1 &
first=$!
wait_until "the main window" has_main
wait_until "the first message box" has_box
# What was not added (the text file), then what was (the topic, under a name of its own).
answer_boxes "$first" 2
cmp "$work/Descargas/Física 2º.pre" "$topics/Fisica dos.pre" || fail "the topic was not copied"
cmp "$work/Descargas/$windows_name" "$topics/Cafe y.pre" || fail "the topic named in Windows-1252 was not copied"
[ ! -e "$topics/notas.txt" ] || fail "a file that is no topic was copied"
ls -A "$topics" | grep -q '^\.trasvelo\.' && fail "a temporary file was left in $topics"
kill -0 "$first" || fail "the program ended"
echo "added as «Fisica dos» and «Cafe y», the text file refused"

unused='libpulse|libsndfile|libQt6PrintSupport|trasvelo-sound|trasvelo-printing'
if grep -E "$unused" "/proc/$first/maps" >"$work/mapped"; then
  awk '{print $NF}' "$work/mapped" | sort -u
  fail "sound or printing is mapped though nothing was played or printed"
fi
echo "nothing of sound or printing is mapped"

echo "== a second copy started by a double click while the program runs"
"$trasvelo" "$work/Descargas/Historia.pre" "$work/Descargas/Física 2º.pre" >"$work/second.log" 2>&1 &
second=$!
# The name taken ("Fisica dos"), what was added ("Historia"), then the usual refusal.
answer_boxes "$second" 3
wait_until "the second copy's end" ended "$second"
wait "$second" || fail "the second copy ended with a failure"
cmp "$work/Descargas/Historia.pre" "$topics/Historia.pre" || fail "the second copy did not add its topic"
cmp "$work/Descargas/Física 2º.pre" "$topics/Fisica dos.pre" || fail "a topic was replaced"
kill -0 "$first" || fail "the running copy ended too"
echo "the second copy added «Historia», replaced nothing, and refused to run"

xdotool windowfocus --sync "$(main_window)" key Escape
wait_until "the end of the program" ended "$first"
wait "$first" || fail "the program ended with a failure"

echo "== a home folder where the program's folder cannot be made"
export HOME="$work/home2"
mkdir -p "$HOME"
echo "in the way" >"$HOME/.local"
"$trasvelo" >"$work/third.log" 2>&1 &
third=$!
wait_until "the message box" has_box
has_main && fail "the main window came before the message"
answer_boxes "$third" 1
wait_until "the main window" has_main
xdotool windowfocus --sync "$(main_window)" key Escape
wait_until "the end of the program" ended "$third"
wait "$third" || fail "the program ended with a failure"
echo "one message before the window, then the program ran"
echo "installed program on X: ok"
