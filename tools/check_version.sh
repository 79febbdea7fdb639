#!/usr/bin/env bash
# Checks that every place that names the release agrees with the program's version, the one
# in CMake's project() (major.minor.patch; a fourth number is the file version's own):
# the Debian package's upstream version (debian/changelog), the newest release of the
# AppStream metadata and the manual pages. The package is made for those who install it
# themselves, not for Debian's archive, so its newest changelog entry names no distribution of
# the archive: it says UNRELEASED.
#   tools/check_version.sh <source folder> [<CMake project version>]
# Without the second argument the version is read from <source folder>/CMakeLists.txt.
set -euo pipefail
src="$1"
version="${2:-$(sed -n 's/^project(Trasvelo VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")}"
release=$(cut -d. -f1-3 <<<"$version")
if ! [[ "$release" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "no version of three numbers in CMake's project(): '$version'" >&2
  exit 1
fi

status=0
agree() { # agree <what> <version found>
  if [ "$2" != "$release" ]; then
    echo "$1 says '$2', but the program's version is $release" >&2
    status=1
  fi
}

package=$(dpkg-parsechangelog -l "$src/debian/changelog" -SVersion)
upstream=${package#*:}
agree "debian/changelog ($package)" "${upstream%-*}"
distribution=$(dpkg-parsechangelog -l "$src/debian/changelog" -SDistribution)
if [ "$distribution" != UNRELEASED ]; then
  echo "debian/changelog names the distribution '$distribution': a package not made for" \
    "Debian's archive says UNRELEASED" >&2
  status=1
fi
agree "the AppStream metadata's newest release" \
  "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$src"/data/*.metainfo.xml | head -n 1)"
for page in "$src"/data/man/*.1; do
  agree "$(basename "$page")" "$(sed -n 's/^\.TH .*"Trasvelo \([0-9.]*\)".*/\1/p' "$page")"
done
[ "$status" -eq 0 ] && echo "version $release everywhere"
exit "$status"
