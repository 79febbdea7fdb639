#!/usr/bin/env bash
# The Debian package as ./dev package builds it, checked as Debian and the desktops check it:
#   - the source package is built with dpkg-source from a clean export of the sources, and
#     lintian finds no error and no warning in it or in the binary package
#     (debian/trasvelo.lintian-overrides gives the reason of each one it is told to accept);
#   - the files are where the system looks for them, and the package asks for the programs
#     the program starts;
#   - the installed desktop entry passes desktop-file-validate and the AppStream metadata
#     appstreamcli validate --no-net, under the same id;
#   - with the package's file type in a desktop's type database (as its install makes it), a
#     topic file is application/x-trasvelo-temario, also against another type claiming
#     *.pre, with the comment and icon the package ships, and the entry opens it; a GIFT bank
#     (*.gift) is text/x-gift, a kind of text/plain, which the study window's entry opens;
#   - the study window trasvelo-estudio ships with its entry (valid, its icon at every size),
#     Trasvelo's entry has the action "Preparar examen" that opens it, and its manual page
#     names every option of its --help;
#   - the manual pages render without a warning and name every command, option and
#     environment variable that the programs know (the companion's own options before any
#     command too);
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
# shellcheck source=desktop_databases.sh
. "$(dirname "$0")/desktop_databases.sh"
for tool in lintian dpkg-deb dpkg-source desktop-file-validate appstreamcli man \
            update-mime-database update-desktop-database gio; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done
arch=$(dpkg --print-architecture)
deb=$(ls "$package_dir"/trasvelo_"$version"-*_"$arch".deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || fail "no trasvelo_$version-*_$arch.deb in $package_dir: ./dev package builds it"
require_fresh_package "$package_dir" "$sources"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== source package"
# A clean export: the files the package is built from, the upstream tarball of all but
# debian/, and dpkg-source -b on them, as a builder of the source package would.
source_dir="$work/source"
export_dir="$source_dir/trasvelo-$version"
mkdir -p "$export_dir"
"$sources/tools/source_files.sh" "$sources" | tar -C "$sources" --null -T - -cf - |
  tar -xf - -C "$export_dir"
tar -C "$source_dir" --exclude="trasvelo-$version/debian" --sort=name --owner=0 --group=0 \
  --numeric-owner -cJf "$source_dir/trasvelo_$version.orig.tar.xz" "trasvelo-$version"
built=$(cd "$source_dir" && dpkg-source -b "trasvelo-$version" 2>&1) ||
  fail "dpkg-source -b fails: $built"
! grep -i 'warning' <<<"$built" || fail "dpkg-source -b warns"
dsc=$(ls "$source_dir"/trasvelo_"$version"-*.dsc)
echo "$(basename "$dsc") built"

echo "== lintian $(basename "$dsc") $(basename "$deb")"
status=0
report=$(lintian --display-info --info --fail-on error,warning "$dsc" "$deb" 2>&1) ||
  status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

echo "== layout"
root="$work/root"
dpkg-deb -x "$deb" "$root"
cp -a "$root" "$work/before"
tree() { (cd "$1" && find . -printf '%p %y %m %s %l\n' | sort); }
for file in usr/bin/trasvelo usr/bin/trasvelo-temario usr/bin/trasvelo-estudio \
            usr/share/trasvelo/trasvela.qhc usr/share/trasvelo/trasvela.qch \
            usr/share/trasvelo/Trasvel1.wav usr/share/trasvelo/Trasvel2.wav \
            "usr/share/trasvelo/Cultura general.pre" usr/share/trasvelo/cuestionario.txt \
            "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
            usr/share/icons/hicolor/scalable/apps/trasvelo.svg \
            usr/share/icons/hicolor/scalable/apps/trasvelo-estudio.svg \
            usr/share/applications/es.trasvelo.estudio.desktop \
            usr/share/man/man1/trasvelo-estudio.1.gz \
            usr/share/icons/hicolor/scalable/mimetypes/application-x-trasvelo-temario.svg \
            usr/share/mime/packages/trasvelo.xml \
            usr/share/man/man1/trasvelo.1.gz usr/share/man/man1/trasvelo-temario.1.gz \
            usr/share/doc/trasvelo/copyright usr/share/doc/trasvelo/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done
# The icons at every size of the theme, each a PNG of that size (its header says so).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for size in 16 24 32 48 64 128 256; do
  for icon in apps/trasvelo apps/trasvelo-estudio mimetypes/application-x-trasvelo-temario; do
    png="$root/usr/share/icons/hicolor/${size}x$size/$icon.png"
    [ -f "$png" ] || fail "the package has no $size-pixel icon $icon"
    [ "$(png_size "$png")" = "${size}x$size" ] ||
      fail "the $size-pixel icon $icon measures $(png_size "$png")"
  done
done
# The plugins the program loads on first use, in its folder of the system's libraries.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for plugin in trasvelo-sound.so trasvelo-printing.so; do
  [ -f "$root/usr/lib/$multiarch/trasvelo/$plugin" ] ||
    fail "the package has no /usr/lib/$multiarch/trasvelo/$plugin"
done
head -n 1 "$root/usr/share/doc/trasvelo/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: GPL-3.0-or-later' "$root/usr/share/doc/trasvelo/copyright" ||
  fail "the copyright file does not give GPL-3.0-or-later"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# libqt6svg6: the study window draws the report's charts with Qt SVG's image plugin, which no
# linked library names.
for needed in assistant-qt6 qt6-translations-l10n libqt6sql6-sqlite qt6-qpa-plugins libpulse0 libsndfile1 \
              libqt6svg6; do
  grep -qE "(^|, )$needed(,|$| )" <<<"$depends" || fail "the package does not depend on $needed"
done
# The sound plays through the sound server's client library: Qt Multimedia (with FFmpeg's
# codecs and GStreamer behind it in Debian 12) is used by nothing.
if grep -q 'multimedia' <<<"$depends"; then
  fail "the package depends on Qt Multimedia, which nothing uses: $depends"
fi
# A plain install pulls the first of each alternative: the lightest calculator and editor
# that the program starts (measured with tools/install_size.sh, see docs/packaging.md).
grep -qE '(^|, )galculator \| ' <<<"$recommends" ||
  fail "the calculator recommended first is not galculator: $recommends"
grep -qE '(^|, )geany \| ' <<<"$recommends" ||
  fail "the text editor recommended first is not geany: $recommends"
# Qt's Wayland plugin: the window in a Wayland session without going through Xwayland.
grep -qE '(^|, )qt6-wayland(,|$)' <<<"$recommends" ||
  fail "the package does not recommend qt6-wayland: $recommends"
echo "Depends: $depends"
echo "Recommends: $recommends"

echo "== desktop entry and AppStream metadata"
entry="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
grep -qx 'Exec=trasvelo %F' "$entry" ||
  fail "the installed entry does not start trasvelo by name with the files to open"
grep -qx 'StartupWMClass=trasvelo' "$entry" || fail "the entry names no window class"
grep -qx 'MimeType=application/x-trasvelo-temario;' "$entry" || fail "the entry opens no topic file"
# The launcher's action opens the study report with the companion the package installs.
sed -n '/^\[Desktop Action estadisticas\]$/,$p' "$entry" |
  grep -qx 'Exec=trasvelo-temario estadisticas --abrir' ||
  fail "the entry has no action that opens the study report"
# And today's review, which then opens the program with the review's session.
sed -n '/^\[Desktop Action repaso\]$/,/^$/p' "$entry" |
  grep -qx 'Exec=trasvelo-temario repaso --abrir' ||
  fail "the entry has no action that makes today's review"
[ -x "$root/usr/bin/trasvelo-temario" ] || fail "the action's trasvelo-temario is not installed"
grep -qx 'Icon=trasvelo' "$entry" || fail "the entry's icon is not trasvelo"
# And the study window, beside the program.
sed -n '/^\[Desktop Action examen\]$/,/^$/p' "$entry" | grep -qx 'Name=Preparar examen' ||
  fail "the entry has no action Preparar examen"
sed -n '/^\[Desktop Action examen\]$/,/^$/p' "$entry" | grep -qx 'Exec=trasvelo-estudio' ||
  fail "the action Preparar examen does not open the study window"
study_entry="$root/usr/share/applications/es.trasvelo.estudio.desktop"
desktop-file-validate "$study_entry" || fail "desktop-file-validate refuses $study_entry"
grep -qx 'Exec=trasvelo-estudio %f' "$study_entry" ||
  fail "the study window's entry does not start trasvelo-estudio by name with the file to open"
grep -qx 'Icon=trasvelo-estudio' "$study_entry" || fail "the study window's icon is not its own"
grep -qx 'MimeType=text/x-gift;' "$study_entry" || fail "the study window's entry opens no GIFT file"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $metainfo"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $app_id.desktop"
grep -q '<mediatype>application/x-trasvelo-temario</mediatype>' "$metainfo" ||
  fail "the metadata does not say that the program opens topic files"

echo "== topic file type"
# The package's type and entry in a data folder of their own, as its install makes them in
# /usr/share, searched before the system's; beside it, another type that claims *.pre as
# /etc/mime.types does (Lotus Freelance), in a data folder searched first of all.
mime_share="$work/mime/share"
rival_share="$work/mime/rival"
package_data_folder "$root" "$mime_share"
mkdir -p "$rival_share/mime/packages" "$work/mime/home"
cat >"$rival_share/mime/packages/rival.xml" <<'RIVAL'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/vnd.lotus-freelance"><glob pattern="*.pre"/></mime-type>
</mime-info>
RIVAL
update-mime-database "$rival_share/mime" 2>/dev/null || fail "update-mime-database refuses the rival"
grep -q '<comment>Temario de TRASVELO</comment>' \
  "$mime_share/mime/application/x-trasvelo-temario.xml" || fail "the type has no Spanish comment"
in_desktop() { # in_desktop <data folders> <command>...: as GLib sees the files there
  local folders="$1"
  shift
  PATH="$root/usr/bin:$PATH" XDG_DATA_HOME="$work/mime/home" XDG_DATA_DIRS="$folders" \
    GIO_USE_VFS=local "$@"
}
gio_info() { # gio_info <attribute> <file> <data folders>
  in_desktop "$3" gio info -a "$1" "$2" | sed -n "s/^  $1: //p"
}
cp "$root/usr/share/trasvelo/Cultura general.pre" "$work/mime/Historia.pre"
cp "$root/usr/share/trasvelo/Cultura general.pre" "$work/mime/REPASO.PRE"
for topic in "$work/mime/Historia.pre" "$work/mime/REPASO.PRE"; do
  type=$(gio_info standard::content-type "$topic" "$rival_share:$mime_share:/usr/share")
  [ "$type" = application/x-trasvelo-temario ] ||
    fail "$(basename "$topic") is '$type' with the package's type"
done
icon=$(gio_info standard::icon "$work/mime/Historia.pre" "$mime_share:/usr/share")
[[ "$icon" == application-x-trasvelo-temario,* ]] || fail "a topic's icon is '$icon'"
echo "$(basename "$topic"): $type, icon $icon"
# The package's entry opens the type: the file manager's "open" starts it.
handlers=$(in_desktop "$mime_share:/usr/share" gio mime application/x-trasvelo-temario)
grep -q "^Default application for .*: $app_id\.desktop\$" <<<"$handlers" ||
  fail "the entry does not open a topic: $handlers"
echo "opened by $app_id.desktop"
# A GIFT bank: its own type, a kind of plain text, opened by the study window's entry.
printf '::P1:: ¿Capital de Francia? {=París ~Roma ~Lyon}\n' >"$work/mime/Tema 1.gift"
type=$(gio_info standard::content-type "$work/mime/Tema 1.gift" "$mime_share:/usr/share")
[ "$type" = text/x-gift ] || fail "a GIFT bank is '$type' with the package's type"
grep -q '<sub-class-of type="text/plain"/>' "$mime_share/mime/text/x-gift.xml" ||
  fail "text/x-gift is no kind of text/plain"
handlers=$(in_desktop "$mime_share:/usr/share" gio mime text/x-gift)
grep -q "^Default application for .*: es\.trasvelo\.estudio\.desktop\$" <<<"$handlers" ||
  fail "the study window's entry does not open a GIFT bank: $handlers"
echo "Tema 1.gift: $type, opened by es.trasvelo.estudio.desktop"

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
# shellcheck disable=SC2046
covered "$root/usr/share/man/man1/trasvelo-estudio.1.gz" $("$root/usr/bin/trasvelo-estudio" --help | options) \
  TRASVELO_LOCK_FILE TRASVELO_RELOJ_ACELERADO XDG_DATA_HOME
companion_run() { HOME="$work/other" "$companion" "$@"; }
# The companion's own options, before any command: those its help names, and the one-letter
# form of each (-v for --version) that it takes as that same option.
top=$(companion_run --help | options)
grep -qx -- --version <<<"$top" || fail "trasvelo-temario --help names no --version"
for long in $top; do
  short="-${long:2:1}"
  long_says=$(companion_run "$long" 2>/dev/null) || continue
  short_says=$(companion_run "$short" 2>/dev/null) || continue
  [ "$short_says" = "$long_says" ] && top="$top $short"
done
# shellcheck disable=SC2086
covered "$root/usr/share/man/man1/trasvelo-temario.1.gz" $top
echo "trasvelo-temario's own options: $(echo $top)"
commands=$(companion_run --help | sed -n 's/^  \([a-z]\+\) .*/\1/p')
[ -n "$commands" ] || fail "trasvelo-temario --help lists no commands"
for command in $commands; do
  # shellcheck disable=SC2046
  covered "$root/usr/share/man/man1/trasvelo-temario.1.gz" "$command" \
    $(companion_run "$command" --help | options)
done
echo "every option of trasvelo, trasvelo-estudio and trasvelo-temario ($(echo $commands)) is in the pages"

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
