# Sourced by the package's tests: the desktop's databases that installing the package brings
# up to date through the triggers of shared-mime-info (update-mime-database, the file types)
# and desktop-file-utils (update-desktop-database, which entry opens which type), built from
# the unpacked package in a data folder of their own. With XDG_DATA_DIRS=<folder>:/usr/share,
# GLib then knows a topic file and the entry that opens it, as on a machine with the package.
#   package_data_folder <unpacked root> <folder>
package_data_folder() {
  mkdir -p "$2/mime/packages"
  cp "$1/usr/share/mime/packages/trasvelo.xml" "$2/mime/packages/"
  update-mime-database "$2/mime" 2>/dev/null || fail "update-mime-database refuses the file type"
  cp -r "$1/usr/share/applications" "$2/applications"
  update-desktop-database "$2/applications" || fail "update-desktop-database refuses the entry"
}
