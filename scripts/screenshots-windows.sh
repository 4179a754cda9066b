#!/usr/bin/env bash
# Screenshots of the Windows program under Wine at 96, 120 and 144 dots per
# inch (100 %, 125 % and 150 %), with a value typed into every box and the
# check box ticked, taken in a private X server and a Wine prefix of their
# own. Writes all three to BUILD/screenshots/ and copies the 100 % and 150 %
# ones to docs/ for the README.
#
# usage: scripts/screenshots-windows.sh [BUILD_DIR]      (default: build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/shoot-editor.sh

build=${1:-build/windows}
out=$build/screenshots
values=(255 128 100 200)
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [[ $build == build/windows ]]; then
    cmake --preset windows >/dev/null  # the same configuration the tests use
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target kestrane4-editor
editor=$build/wineditor/kestrane4-editor.exe
mkdir -p "$out" docs

export WINEPREFIX WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-shots.XXXXXX")

# A private X server on the first free display; no window manager, so the
# window is placed without a frame, the menu bar above its client area.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$fd" display
export DISPLAY=:$display
editor_pid=
cleanup() {
    [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

"$wine" wineboot --init >/dev/null 2>&1

for dpi in 96 120 144; do
    percent=$((dpi * 100 / 96))
    # Wine reads the resolution when its server starts.
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        >/dev/null 2>&1
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w

    "$wine" "$editor" >/dev/null 2>&1 &
    editor_pid=$!
    shoot_editor "$out/screenshot-windows-$percent.png" "${values[@]}"

    kill "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=
done

cp "$out/screenshot-windows-100.png" "$out/screenshot-windows-150.png" docs/
echo "Updated docs/screenshot-windows-100.png and docs/screenshot-windows-150.png"
