# Sourced by the package's tests: the .deb of build/package must have been built from the
# sources the tests run in (./dev package writes their stamp beside it), or the tests would
# pass on an older package.
#   require_fresh_package <package folder> <source folder>
require_fresh_package() {
  local stamp="$1/sources.stamp" now
  [ -f "$stamp" ] || fail "$1 has no sources.stamp: run ./dev package"
  now=$("$2/tools/source_stamp.sh" "$2")
  [ "$(cat "$stamp")" = "$now" ] ||
    fail "the package in $1 was built from other sources than these: run ./dev package"
}
