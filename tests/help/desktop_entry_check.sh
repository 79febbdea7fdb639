#!/usr/bin/env bash
# The desktop entry that ./dev install writes passes desktop-file-validate, also for a home
# folder whose name holds spaces and quotes.
set -euo pipefail
entry_tool="$1"
if ! command -v desktop-file-validate > /dev/null; then
  echo "desktop-file-validate not found: install the Debian package desktop-file-utils" \
       "(./dev installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "/home/ana/.local/share/trasvelo/trasvelo" \
               "/home/ana maría/.local/share/trasvelo/trasvelo" \
               '/home/o"brien $x/100%/trasvelo'; do
  "$entry_tool" "$program" > "$work/trasvelo.desktop"
  desktop-file-validate "$work/trasvelo.desktop"
  grep -qx 'Name=Trasvelo' "$work/trasvelo.desktop"
  grep -qx 'Icon=trasvelo' "$work/trasvelo.desktop"
  grep -q '^Categories=.*Education;' "$work/trasvelo.desktop"
  grep -q '^Comment=Programa de estudio' "$work/trasvelo.desktop"
done
echo "desktop entry valid"
