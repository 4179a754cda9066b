#!/usr/bin/env bash
# Screenshots of the editor window at 100 %, 150 % and 200 %, with a value
# typed into every box and the check box ticked, taken in a private X server.
# Writes all three to BUILD/screenshots/ and copies the 100 % and 200 % ones
# to docs/ for the README.
#
# usage: scripts/screenshots.sh [BUILD_DIR]      (default: build)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source scripts/shoot-editor.sh

build=${1:-build}
out=$build/screenshots
values=(255 128 100 200)

build_linux_editor "$build"
mkdir -p "$out" docs

# No window manager, so the window is placed at 0,0 without a frame and focus
# is given by hand.
start_xserver 1280x1024x24
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=

# Each shot at a scale in per cent.
shoot_once() {
    QT_SCALE_FACTOR=$(awk "BEGIN { print $1 / 100 }") start_process /dev/null "$editor"
}
shoot_each "$out/screenshot" 100 150 200

cp "$out/screenshot-100.png" "$out/screenshot-200.png" docs/
echo "Updated docs/screenshot-100.png and docs/screenshot-200.png"
