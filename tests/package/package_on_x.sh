#!/usr/bin/env bash
# The program of the Debian package, unpacked with dpkg-deb -x into a temporary root and
# started from that root's usr/bin/trasvelo on a private X server, with a private D-Bus
# session and its accessibility bus, and HOME and XDG_DATA_HOME in a temporary folder
# (installed_program.py drives it), and once more as a file manager starts it to open a topic
# file. The root's tree is compared before and after, byte for byte: the program writes
# nothing into its installed files. Nothing here is skipped: a missing tool or package fails
# the test with a message. Xvfb, the bus, the program and its help viewer always end with it.
#   package_on_x.sh <package folder> <version> <source folder>
set -euo pipefail
package_dir="$1"
version="$2"
sources="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../support/x_session.sh
. "$here/../support/x_session.sh"
# shellcheck source=fresh_package.sh
. "$here/fresh_package.sh"
# shellcheck source=desktop_databases.sh
. "$here/desktop_databases.sh"
require_accessibility_tools dpkg-deb xprop gio update-mime-database update-desktop-database
arch=$(dpkg --print-architecture)
deb=$(ls "$package_dir"/trasvelo_"$version"-*_"$arch".deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || fail "no trasvelo_$version-*_$arch.deb in $package_dir: ./dev package builds it"
require_fresh_package "$package_dir" "$sources"

make_work
viewer_record="$work/data/trasvelo-ayuda/visor"

root="$work/root"
dpkg-deb -x "$deb" "$root"
cp -a "$root" "$work/before"
# The package's file type and entry in the desktop's databases, as its install makes them; a
# file manager opens a topic through them.
package_data_folder "$root" "$work/desktop"
tree() { (cd "$1" && find . -printf '%p %y %m %s %l\n' | sort); }

export HOME="$work/home"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset TRASVELO_LOCK_FILE DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

start_private_x

program_log="$work/program.log"
run_reader 150 "the run" "$here/installed_program.py" "$root" "$program_log" "$work/desktop"

# Nothing written, changed or removed under the unpacked root.
diff -r --no-dereference "$work/before" "$root" || fail "the program changed its installed files"
[ "$(tree "$work/before")" = "$(tree "$root")" ] || {
  diff <(tree "$work/before") <(tree "$root") >&2
  fail "the program changed the tree of its installed files"
}
[ ! -e "$XDG_RUNTIME_DIR/trasvelo.lock" ] || fail "the lock was left behind"
echo "package on X: ok"
