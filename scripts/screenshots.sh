#!/usr/bin/env bash
# Screenshots of the editor window at 100 %, 150 % and 200 %, with a value
# typed into every box and the check box ticked, taken in a private X server.
# Writes all three to BUILD/screenshots/ and copies the 100 % and 200 % ones
# to docs/ for the README.
#
# usage: scripts/screenshots.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/shoot-editor.sh

build=${1:-build}
out=$build/screenshots
values=(255 128 100 200)

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target kestrane4-editor
editor=$build/editor/kestrane4-editor
mkdir -p "$out" docs

# A private X server on the first free display; no window manager, so the
# window is placed at 0,0 without a frame and focus is given by hand.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$fd" display
export DISPLAY=:$display
editor_pid=
cleanup() {
    [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

for scale in 1 1.5 2; do
    percent=$(awk "BEGIN { print $scale * 100 }")
    QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_SCALE_FACTOR=$scale LC_ALL=C.UTF-8 \
        "$editor" >/dev/null 2>&1 &
    editor_pid=$!

    shoot_editor "$out/screenshot-$percent.png" "${values[@]}"

    kill "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=
done

cp "$out/screenshot-100.png" "$out/screenshot-200.png" docs/
echo "Updated docs/screenshot-100.png and docs/screenshot-200.png"
