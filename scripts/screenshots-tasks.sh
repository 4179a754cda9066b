#!/usr/bin/env bash
# The README's pictures of tasks, taken with the Windows program under Wine,
# in a Wine desktop of its own (so that Wine draws the windows' frames as
# Windows does) in a private X server and a Wine prefix made for the run:
#
#   docs/screenshot-warning.png   the warning for a value out of range
#   docs/screenshot-backups.png   the backups folder in Wine's file manager,
#                                 with made-up copies named as the editor
#                                 names them, the newest of slot 1.sav
#                                 selected
#
# usage: scripts/screenshots-tasks.sh [BUILD_DIR]   (default: build/windows-release)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source tests/lib/wine.sh
source scripts/shoot-editor.sh

build=${1:-build/windows-release}
# The dates in the copies' names and the times the file manager shows agree.
export TZ=UTC

build_windows_editor "$build"
mkdir -p docs

make_work_dir
make_wine_prefix || fail "no Wine prefix"
# Wine draws the buttons of a title bar with this font, which the prefix
# does not find by itself.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
drive_c=$WINEPREFIX/drive_c
local_app_data=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
backups_unix=$("$wine" winepath -u "$local_app_data" 2>/dev/null | tr -d '\r')/kestrane4-editor/backups
end_wine_processes
start_xserver 1024x768x24

# shoot_desktop OUT.png WIDTHxHEIGHT: the Wine desktop, at the top left of
# the screen.
shoot_desktop() {
    import -window root -crop "$2+0+0" +repage -strip \
        -define png:exclude-chunks=date,time "$1"
    echo "$1: $2"
}

# --- a warning: 300 in the right health box ------------------------------------
mkdir -p "$drive_c/Games/Kestrane 4"
make_save "$drive_c/Games/Kestrane 4/slot 1.sav"
size=660x200
start_process "$work/editor.log" "$wine" explorer "/desktop=shot,$size" \
    "$editor" 'C:\Games\Kestrane 4\slot 1.sav'
window=$(wait_for_window "$editor_caption" 60) ||
    fail "the editor window did not appear: $(cat "$work/editor.log")"
sleep 2   # the save named on the command line opens once the window is up
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Tab ctrl+a
xdotool type 300
xdotool key ctrl+s
message() { [[ $(xdotool search --onlyvisible --name "$editor_caption" | wc -l) -ge 2 ]]; }
within_10s message || fail "no warning came up"
sleep 1
shoot_desktop docs/screenshot-warning.png "$size"
end_wine_processes
stop_process "$started_pid"

# --- the backups folder -----------------------------------------------------------
mkdir -p "$backups_unix"
copy() { # copy SAVE NUMBER DATE TIME
    local name="$1 3f2a9c0d11e4b7a6 $2 $3 ${4//:/-}.bak"
    head -c 8192 /dev/urandom >"$backups_unix/$name"
    touch -d "$3 $4" "$backups_unix/$name"
}
copy "slot 1.sav" 0019 2026-12-10 20:02:44
copy "slot 1.sav" 0020 2026-12-11 21:17:09
copy "slot 1.sav" 0021 2026-12-12 23:45:01
copy "slot 2.sav" 0004 2026-12-09 18:30:12
copy "slot 2.sav" 0005 2026-12-12 19:05:37
size=860x220
start_process "$work/explorer.log" "$wine" explorer "/desktop=shot,$size" \
    explorer "$local_app_data\\kestrane4-editor\\backups"
window=$(wait_for_window '^backups$' 60) ||
    fail "the file manager did not appear: $(cat "$work/explorer.log")"
sleep 2
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Maximized, through the window menu.
xdotool key alt+space
sleep 0.5
xdotool key x
sleep 1
# The name column wide enough for whole names: its right edge dragged.
xdotool mousemove 287 87 mousedown 1 sleep 0.3 mousemove 400 87 sleep 0.2 \
    mousemove 478 87 sleep 0.3 mouseup 1
sleep 0.5
# The newest copy of slot 1.sav selected, the pointer out of the way.
xdotool mousemove 300 136 click 1
sleep 0.3
xdotool mousemove 850 5
sleep 0.5
shoot_desktop docs/screenshot-backups.png "$size"
end_wine_processes
