#!/usr/bin/env bash
# Writes the desktop entry of Trasvelo to standard output.
#   tools/desktop_entry.sh <path of the installed executable>
# The path is quoted by the rules of desktop entries, so spaces and other reserved
# characters in the user's folder names start the right file.
set -euo pipefail
program="$1"

quoted=${program//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
quoted=${quoted//\\/\\\\} # the string escape, applied before the quoting
quoted=${quoted//%/%%}

cat <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Trasvelo
GenericName=Programa de estudio
Comment=Programa de estudio tipo exámenes: temarios de preguntas con tres respuestas
Exec="$quoted"
Icon=trasvelo
Terminal=false
Categories=Education;
Keywords=estudio;examen;preguntas;temario;test;
ENTRY
