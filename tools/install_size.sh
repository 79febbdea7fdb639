#!/usr/bin/env bash
# What installing the package would pull into a Debian system kept in a folder: the packages
# apt-get would install, what it would download and the disk space they take, summed exactly
# from the archive's own figures. Nothing is installed: apt-get only simulates.
#   tools/install_size.sh <root> <package.deb> [<apt-get option or package>...]
# <root> is a Debian 12 system made for the purpose, e.g.
#   debootstrap bookworm /tmp/debian12 http://deb.debian.org/debian
#   chroot /tmp/debian12 apt-get update
# The options go to apt-get as they are: --no-install-recommends measures the dependencies
# alone, a package name adds that package to the install. Run as root (chroot).
set -euo pipefail
root="$1"
deb="$2"
shift 2
[ -x "$root/usr/bin/apt-get" ] || {
  echo "$root is no Debian system: make one with debootstrap" >&2
  exit 2
}
inside="/tmp/install-size-$$.deb"
cp "$deb" "$root$inside"
trap 'rm -f "$root$inside"' EXIT

plan=$(chroot "$root" apt-get install -s -q "$inside" "$@")
download=$(chroot "$root" apt-get install --print-uris -qq "$inside" "$@" |
  awk '$1 !~ /^.file:/ {sum += $3} END {print sum + 0}')
# Installed-Size is in KiB, as apt-get sums it; the package itself is read from its file.
name=$(dpkg-deb -f "$deb" Package)
mapfile -t others < <(sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' <<<"$plan" | grep -v "^$name=")
packages=$((${#others[@]} + 1))
installed=$(dpkg-deb -f "$deb" Installed-Size)
if [ "${#others[@]}" -gt 0 ]; then
  installed=$((installed + $(chroot "$root" apt-cache show --no-all-versions "${others[@]}" |
    awk '/^Installed-Size: / {sum += $2} END {print sum + 0}')))
fi
awk -v n="$packages" -v d="$download" -v i="$installed" \
  'BEGIN {printf "%d packages, %.1f MB to download, %.1f MB installed\n", n, d / 1e6, i * 1024 / 1e6}'
