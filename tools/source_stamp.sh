#!/usr/bin/env bash
# One hash of the sources a package is built from: their names and contents. ./dev package
# writes it beside the package, and the package's tests compare it with the tree they run in,
# so that they never pass on a package of older sources.
#   tools/source_stamp.sh [<source folder>]
set -euo pipefail
cd "${1:-.}"
"$(dirname "$(readlink -f "$0")")/source_files.sh" . | xargs -0 -r sha256sum -- | sha256sum |
  cut -d' ' -f1
