#!/usr/bin/env bash
# The desktop entry that ./dev install writes passes desktop-file-validate, also for a home
# folder whose name holds spaces and quotes; the installed one starts the program by its name.
# Each opens topic files given as paths and names the program's window class; its actions
# "Repaso de hoy" and "Estadísticas de estudio" start the companion beside the program the
# same way, and "Preparar examen" the study window. The study window's own entry (--estudio)
# passes too, starts trasvelo-estudio beside the program with one file and opens GIFT files.
set -euo pipefail
entry_tool="$1"
if ! command -v desktop-file-validate > /dev/null; then
  echo "desktop-file-validate not found: install the Debian package desktop-file-utils" \
       "(./dev installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check_exec <program> <Exec line expected> <the actions' companion, quoted> <study window, quoted>
check_exec() {
  "$entry_tool" "$1" "$work/written.desktop"
  local expected="$2"$'\n'"Exec=$3 repaso --abrir"$'\n'"Exec=$3 estadisticas --abrir"$'\n'"Exec=$4"
  [ "$(grep '^Exec=' "$work/written.desktop")" = "$expected" ] || {
    echo "for $1 the entry reads $(grep '^Exec=' "$work/written.desktop"), not $expected" >&2
    exit 1
  }
  "$entry_tool" --estudio "$1" "$work/study.desktop"
  [ "$(grep '^Exec=' "$work/study.desktop")" = "Exec=$4 %f" ] || {
    echo "for $1 the study window's entry reads $(grep '^Exec=' "$work/study.desktop")" >&2
    exit 1
  }
}
check_exec trasvelo 'Exec=trasvelo %F' 'trasvelo-temario' 'trasvelo-estudio'
check_exec /home/ana/.local/share/trasvelo/trasvelo \
  'Exec=/home/ana/.local/share/trasvelo/trasvelo %F' '/home/ana/.local/share/trasvelo/trasvelo-temario' \
  '/home/ana/.local/share/trasvelo/trasvelo-estudio'
check_exec "/home/ana maría/trasvelo" 'Exec="/home/ana maría/trasvelo" %F' \
  '"/home/ana maría/trasvelo-temario"' '"/home/ana maría/trasvelo-estudio"'
check_exec '/home/o"b $x/100%/trasvelo' 'Exec="/home/o\\"b \\$x/100%%/trasvelo" %F' \
  '"/home/o\\"b \\$x/100%%/trasvelo-temario"' '"/home/o\\"b \\$x/100%%/trasvelo-estudio"'
[ ! -e "$work/written.desktop.tmp" ] || { echo "temporary entry left behind" >&2; exit 1; }

for program in trasvelo "/home/ana/.local/share/trasvelo/trasvelo" \
               "/home/ana maría/.local/share/trasvelo/trasvelo" \
               '/home/o"brien $x/100%/trasvelo'; do
  "$entry_tool" "$program" > "$work/trasvelo.desktop"
  desktop-file-validate "$work/trasvelo.desktop"
  grep -qx 'Name=Trasvelo' "$work/trasvelo.desktop"
  grep -qx 'Icon=trasvelo' "$work/trasvelo.desktop"
  grep -q '^Categories=.*Education;' "$work/trasvelo.desktop"
  grep -q '^Comment=Programa de estudio' "$work/trasvelo.desktop"
  grep -qx 'StartupWMClass=trasvelo' "$work/trasvelo.desktop"
  grep -qx 'MimeType=application/x-trasvelo-temario;' "$work/trasvelo.desktop"
  grep -qx 'Actions=repaso;estadisticas;examen;' "$work/trasvelo.desktop"
  sed -n '/^\[Desktop Action repaso\]$/,/^$/p' "$work/trasvelo.desktop" |
    grep -qx 'Name=Repaso de hoy'
  sed -n '/^\[Desktop Action estadisticas\]$/,/^$/p' "$work/trasvelo.desktop" |
    grep -qx 'Name=Estadísticas de estudio'
  sed -n '/^\[Desktop Action examen\]$/,$p' "$work/trasvelo.desktop" |
    grep -qx 'Name=Preparar examen'
  "$entry_tool" --estudio "$program" > "$work/estudio.desktop"
  desktop-file-validate "$work/estudio.desktop"
  grep -qx 'Icon=trasvelo-estudio' "$work/estudio.desktop"
  grep -qx 'StartupWMClass=trasvelo-estudio' "$work/estudio.desktop"
  grep -qx 'MimeType=text/x-gift;' "$work/estudio.desktop"
  grep -q '^Categories=.*Education;' "$work/estudio.desktop"
done
echo "desktop entry valid"
