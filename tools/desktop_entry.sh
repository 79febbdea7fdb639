#!/usr/bin/env bash
# Writes the desktop entry of Trasvelo, or with --estudio that of its study window.
#   tools/desktop_entry.sh [--estudio] <program> [<file>]
# <program> is the path of the installed executable, or its bare name for a program on the
# PATH. The entry goes to standard output, or to <file> (written under a temporary name and
# renamed into place). A path that holds spaces or other reserved characters is quoted by
# the rules of desktop entries, so the user's folder names start the right file.
# The entry opens topic files (%F: the files chosen, as paths), and names the window class of
# the program (WM_CLASS, from the executable's name) so that docks tie its window to it;
# the program gives the entry's id as its desktop file name for the shells that ask for that.
# The actions "Repaso de hoy" (today's review, then the program with its session) and
# "Estadísticas de estudio" run the companion trasvelo-temario beside the program (or on the
# PATH, for a bare name), with an argument list and no shell; "Preparar examen" opens the
# study window trasvelo-estudio beside it the same way.
# The study window's entry (<program> is still Trasvelo's path or name: the window sits beside
# it) opens a bank of questions (%f: one file, as a path), GIFT files the file type it claims.
set -euo pipefail
study=false
if [ "${1:-}" = --estudio ]; then
  study=true
  shift
fi
program="$1"
target="${2:-}"

exec_of() { # the Exec value that starts the program file $1
  local quoted
  if [[ "$1" =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    printf '%s' "$1"
  else
    quoted=${1//\\/\\\\}
    quoted=${quoted//\"/\\\"}
    quoted=${quoted//\`/\\\`}
    quoted=${quoted//\$/\\\$}
    quoted=${quoted//\\/\\\\} # the string escape, applied before the quoting
    quoted=${quoted//%/%%}
    printf '"%s"' "$quoted"
  fi
}
exec_value=$(exec_of "$program")
if [[ "$program" == */* ]]; then
  companion_value=$(exec_of "${program%/*}/trasvelo-temario")
  study_value=$(exec_of "${program%/*}/trasvelo-estudio")
else
  companion_value=trasvelo-temario
  study_value=trasvelo-estudio
fi

entry() {
  cat <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Trasvelo
GenericName=Programa de estudio
Comment=Programa de estudio tipo exámenes: temarios de preguntas con tres respuestas
Exec=$exec_value %F
Icon=trasvelo
Terminal=false
StartupWMClass=trasvelo
MimeType=application/x-trasvelo-temario;
Categories=Education;
Keywords=estudio;examen;preguntas;temario;test;
Actions=repaso;estadisticas;examen;

[Desktop Action repaso]
Name=Repaso de hoy
Exec=$companion_value repaso --abrir

[Desktop Action estadisticas]
Name=Estadísticas de estudio
Exec=$companion_value estadisticas --abrir

[Desktop Action examen]
Name=Preparar examen
Exec=$study_value
ENTRY
}

study_entry() {
  cat <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Trasvelo: preparar examen
GenericName=Preparación de exámenes
Comment=Lo que toca repasar hoy, simulacros de examen con reloj y penalización, el progreso y los bancos de preguntas
Exec=$study_value %f
Icon=trasvelo-estudio
Terminal=false
StartupWMClass=trasvelo-estudio
MimeType=text/x-gift;
Categories=Education;
Keywords=examen;oposiciones;simulacro;repaso;estudio;GIFT;Moodle;Aiken;
ENTRY
}

write() {
  if $study; then study_entry; else entry; fi
}

if [ -z "$target" ]; then
  write
else
  write > "$target.tmp"
  mv "$target.tmp" "$target"
fi
