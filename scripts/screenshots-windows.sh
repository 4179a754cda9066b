#!/usr/bin/env bash
# Screenshots of the Windows program under Wine at 96, 120 and 144 dots per
# inch (100 %, 125 % and 150 %), with a value typed into every box and the
# check box ticked, taken in a private X server and a Wine prefix of their
# own. Writes all three to BUILD/screenshots/ and copies the 100 % and 150 %
# ones to docs/ for the README.
#
# usage: scripts/screenshots-windows.sh [BUILD_DIR]   (default: build/windows-release)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source tests/lib/wine.sh
source scripts/shoot-editor.sh

build=${1:-build/windows-release}
out=$build/screenshots
values=(255 128 100 200)

build_windows_editor "$build"
mkdir -p "$out" docs

make_wine_prefix || fail "no Wine prefix"
# No window manager, so the window is placed without a frame, the menu bar
# above its client area.
start_xserver 1024x768x24

# Each shot at a resolution in per cent of 96 dots per inch. Wine reads the
# resolution when its server starts.
shoot_once() {
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $(($1 * 96 / 100)) /f \
        >/dev/null 2>&1
    end_wine_processes
    start_process /dev/null "$wine" "$editor"
}
shoot_each "$out/screenshot-windows" 100 125 150

cp "$out/screenshot-windows-100.png" "$out/screenshot-windows-150.png" docs/
echo "Updated docs/screenshot-windows-100.png and docs/screenshot-windows-150.png"
