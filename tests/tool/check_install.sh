#!/bin/sh
# Installs the build into a scratch prefix: dovemark, its desktop entry and
# its icon land where a desktop's menu finds them, and the entry is valid.
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch" >/dev/null
entry="$scratch/share/applications/dovemark.desktop"
desktop-file-validate "$entry"
test -x "$scratch/bin/dovemark"
grep -qx 'Exec=dovemark' "$entry"
grep -qx 'Icon=dovemark' "$entry"
test -s "$scratch/share/icons/hicolor/scalable/apps/dovemark.svg"
# Without a display it says so and stops, instead of aborting in Qt.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/bin/dovemark" 2>&1) && exit 1
echo "$out" | grep -q 'no display'
