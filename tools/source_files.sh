#!/usr/bin/env bash
# The files a package is built from, NUL-separated and sorted, relative to the source
# folder: what git knows of and does not ignore, as it is in the working tree; outside a git
# checkout, every file but the build and .git folders.
#   tools/source_files.sh [<source folder>]
set -euo pipefail
cd "${1:-.}"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -f "$f" ]; then printf '%s\0' "$f"; fi; done
else
  find . \( -path ./build -o -path ./.git \) -prune -o -type f -printf '%P\0'
fi | LC_ALL=C sort -z
