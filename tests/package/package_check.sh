#!/usr/bin/env bash
# The Debian package as ./dev package builds it, checked as Debian and the desktops check it:
#   - lintian finds no error and no warning (debian/trasvelo.lintian-overrides gives the
#     reason of each one it is told to accept);
#   - the files are where the system looks for them, and the package asks for the programs
#     the program starts;
#   - the installed desktop entry passes desktop-file-validate and the AppStream metadata
#     appstreamcli validate --no-net, under the same id;
#   - the manual pages render without a warning and name every command, option and
#     environment variable that the programs know;
#   - trasvelo-temario started from the unpacked package finds the user's own program folder
#     (made with the shipped files) and writes nothing into the package's files.
#   package_check.sh <package folder> <version> <application id> <source folder>
# Nothing is skipped: a missing tool or package fails the test with a message.
set -euo pipefail
package_dir="$1"
version="$2"
app_id="$3"
sources="$4"
export LC_ALL=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=fresh_package.sh
. "$(dirname "$0")/fresh_package.sh"
for tool in lintian dpkg-deb desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
arch=$(dpkg --print-architecture)
deb=$(ls "$package_dir"/trasvelo_"$version"-*_"$arch".deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || fail "no trasvelo_$version-*_$arch.deb in $package_dir: ./dev package builds it"
require_fresh_package "$package_dir" "$sources"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian $(basename "$deb")"
status=0
report=$(lintian --info --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

echo "== layout"
root="$work/root"
dpkg-deb -x "$deb" "$root"
cp -a "$root" "$work/before"
tree() { (cd "$1" && find . -printf '%p %y %m %s %l\n' | sort); }
for file in usr/bin/trasvelo usr/bin/trasvelo-temario \
            usr/share/trasvelo/trasvela.qhc usr/share/trasvelo/trasvela.qch \
            usr/share/trasvelo/Trasvel1.wav usr/share/trasvelo/Trasvel2.wav \
            "usr/share/trasvelo/Cultura general.pre" usr/share/trasvelo/cuestionario.txt \
            "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
            usr/share/icons/hicolor/32x32/apps/trasvelo.png \
            usr/share/icons/hicolor/64x64/apps/trasvelo.png \
            usr/share/icons/hicolor/128x128/apps/trasvelo.png \
            usr/share/man/man1/trasvelo.1.gz usr/share/man/man1/trasvelo-temario.1.gz \
            usr/share/doc/trasvelo/copyright usr/share/doc/trasvelo/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done
head -n 1 "$root/usr/share/doc/trasvelo/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: GPL-3.0-or-later' "$root/usr/share/doc/trasvelo/copyright" ||
  fail "the copyright file does not give GPL-3.0-or-later"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for needed in assistant-qt6 qt6-translations-l10n libqt6sql6-sqlite qt6-qpa-plugins; do
  grep -qE "(^|, )$needed(,|$| )" <<<"$depends" || fail "the package does not depend on $needed"
done
grep -q 'gnome-calculator |' <<<"$recommends" || fail "no calculator recommended: $recommends"
grep -q 'gnome-text-editor |' <<<"$recommends" || fail "no text editor recommended: $recommends"
echo "Depends: $depends"
echo "Recommends: $recommends"

echo "== desktop entry and AppStream metadata"
entry="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
# The launcher's action opens the study report with the companion the package installs.
sed -n '/^\[Desktop Action estadisticas\]$/,$p' "$entry" |
  grep -qx 'Exec=trasvelo-temario estadisticas --abrir' ||
  fail "the entry has no action that opens the study report"
# And today's review, which then opens the program with the review's session.
sed -n '/^\[Desktop Action repaso\]$/,/^$/p' "$entry" |
  grep -qx 'Exec=trasvelo-temario repaso --abrir' ||
  fail "the entry has no action that makes today's review"
[ -x "$root/usr/bin/trasvelo-temario" ] || fail "the action's trasvelo-temario is not installed"
grep -qx 'Exec=trasvelo' "$entry" || fail "the installed entry does not start trasvelo by name"
grep -qx 'Icon=trasvelo' "$entry" || fail "the entry's icon is not trasvelo"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $metainfo"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app_id.desktop"

echo "== manual pages"
render() { # the page as text, with plain hyphens
  MANWIDTH=200 man -l -Tutf8 "$1" 2>/dev/null | sed -e 's/.\x08//g' -e 's/[‐−]/-/g'
}
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
done
options() { # the commands' options in a help text, one a line
  grep -oE -- '(^|[ ,[])--?[[:alpha:]][[:alnum:]-]*' | sed 's/^[ ,[]//' | sort -u
}
covered() { # covered <page> <word>...: each word whole, so -h is not found inside --help
  local page="$1" text
  shift
  text=$(render "$page")
  for word in "$@"; do
    grep -qE -- "(^|[^[:alnum:]_-])${word//./\\.}([^[:alnum:]_-]|$)" <<<"$text" ||
      fail "$(basename "$page") does not mention $word"
  done
}
program="$root/usr/bin/trasvelo"
companion="$root/usr/bin/trasvelo-temario"
# shellcheck disable=SC2046
covered "$root/usr/share/man/man1/trasvelo.1.gz" $("$program" --help | options) \
  TRASVELO_UNIDAD_A TRASVELO_UNIDAD_B TRASVELO_CALCULADORA TRASVELO_EDITOR TRASVELO_LOCK_FILE \
  XDG_DATA_HOME /usr/share/trasvelo
commands=$(HOME="$work/other" "$companion" --help | sed -n 's/^  \([a-z]\+\) .*/\1/p')
[ -n "$commands" ] || fail "trasvelo-temario --help lists no commands"
for command in $commands; do
  # shellcheck disable=SC2046
  covered "$root/usr/share/man/man1/trasvelo-temario.1.gz" "$command" \
    $(HOME="$work/other" "$companion" "$command" --help | options)
done
echo "every option of trasvelo and of trasvelo-temario ($(echo $commands)) is in the pages"

echo "== trasvelo-temario from the package"
export HOME="$work/home"
unset XDG_DATA_HOME
mkdir "$HOME"
listing=$("$companion" listar)
echo "$listing"
grep -qx 'Cultura general.pre: [0-9]* preguntas' <<<"$listing" ||
  fail "trasvelo-temario listar does not list the sample topic of the user's folder"
cmp "$HOME/.local/share/trasvelo/Cultura general.pre" \
  "$root/usr/share/trasvelo/Cultura general.pre" || fail "the user's sample topic is not the shipped one"
# Nothing that ran from the package wrote into its files.
diff -r --no-dereference "$work/before" "$root" || fail "a program changed the package's files"
[ "$(tree "$work/before")" = "$(tree "$root")" ] || fail "a program changed the package's tree"
echo "package checked"
