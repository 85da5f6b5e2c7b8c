#!/usr/bin/env bash
# Takes a screenshot of every gallery page into a folder, and compares two
# such folders pixel for pixel (a change to the window system that must not
# change what it draws is checked this way).
#
#   scripts/gallery-screenshots.sh take OUT_DIR [BUILD_DIR]
#   scripts/gallery-screenshots.sh compare BEFORE_DIR AFTER_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

take() {
  local out=$1 build=${2:-build/default}
  local bin=$build/tools/gui_gallery
  mkdir -p "$out"
  local root
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN
  local page
  for page in controls lists dropdown menu submenu menubar newmenu hold dialog messagebox sip note fields \
              desktop desktopbox desktophelp; do
    "$bin/gui-gallery" --headless --device-root "$root" --page "$page" --screenshot "$out/gallery-$page.png"
  done
  "$bin/gui-lists-gallery" --headless --device-root "$root" --screenshot "$out/lists-gallery.png"
  for page in pickers dropdown save; do
    "$bin/gui-pickers-gallery" --headless --device-root "$root" --page "$page" --screenshot "$out/pickers-$page.png"
  done
  echo "screenshots in $out: $(ls "$out" | wc -l)"
}

# PNG files written by the same encoder are equal byte for byte when their
# pixels are; any difference is reported by name.
compare() {
  local before=$1 after=$2 differ=0 f
  for f in "$before"/*.png; do
    local name
    name=$(basename "$f")
    if [ ! -f "$after/$name" ]; then
      echo "missing: $name"; differ=1
    elif ! cmp -s "$f" "$after/$name"; then
      echo "differs: $name"; differ=1
    fi
  done
  [ $differ -eq 0 ] && echo "all $(ls "$before"/*.png | wc -l) screenshots identical"
  return $differ
}

case ${1:-} in
  take) shift; take "$@" ;;
  compare) shift; compare "$@" ;;
  *) echo "usage: $0 take OUT_DIR [BUILD_DIR] | compare BEFORE_DIR AFTER_DIR" >&2; exit 2 ;;
esac
