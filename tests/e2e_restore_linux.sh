#!/usr/bin/env bash
# Puts an earlier copy of a save back, by keyboard, in a real X server with
# a window manager, as a player would after the game cut the save short:
# the save opened from the command line, a value changed and saved twice,
# the save cut short behind the editor's back, then File > Restore Earlier
# Copy… by its access keys, the save chosen in the list of saves that have
# copies (Enter), the oldest copy of this run chosen (End, Enter). Checks
# that the save then holds the bytes it had before the first save, that the
# cut-short file was kept among the copies, and that the next Ctrl+S asks
# nothing and writes the values put back.
#
# Usage: e2e_restore_linux.sh path/to/kestrane4-editor
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/linux_editor.sh"

editor=$1
# The copies' dates in a locale of the test's own (a minimal system has no
# LANG); C.UTF-8 writes them as 2026-12-13 13:04.
export LC_ALL=C.UTF-8
start_linux_gui 1024x768x24

make_save "$work/slot 1.sav"
cp "$save" "$work/original"
backups=$XDG_DATA_HOME/kestrane4-editor/backups

# Both lists, the saves' and a save's copies, are titled after the menu
# entry.
list_title='^Restore Earlier Copy$'

# Whether the window ID is no longer shown.
_gone() {
    ! xdotool search --onlyvisible --name "$list_title" 2>/dev/null | grep -qx "$1"
}

# A visible window whose title matches PATTERN, other than the editor's own
# (a message box carries the editor's title too).
other_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        [[ $id != "$editor_window" ]] && { echo "$id"; return 0; }
    done
    return 1
}

wait_for_other_window() {
    local _
    for _ in $(seq 100); do
        other_window "$1" && return 0
        sleep 0.2
    done
    return 1
}

_only_the_editor() {
    ! other_window "$editor_caption" >/dev/null
}

start_editor "$editor" "$save"

# Two saves, each of a new left health value; each keeps a copy first.
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "200"
xdotool key ctrl+s
expect_saved "the first save writes 200" 7113 200
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "201"
xdotool key ctrl+s
expect_saved "the second save writes 201" 7113 201

# The game cuts the save short.
truncate -s 4000 "$save"
cp "$save" "$work/cut-short"

# File > Restore Earlier Copy… by its access keys. The save can no longer be
# opened, so the list offers the saves that have copies, this one chosen
# first; Enter shows its copies, newest first, in a list of the same title.
xdotool key alt+f
sleep 0.3
xdotool key r
saves_list=$(wait_for_window "$list_title") || fail "File > Restore Earlier Copy… showed no list"
xdotool key Return
check "Enter takes the save chosen" within_10s _gone "$saves_list"
copies_list=$(wait_for_window "$list_title") || fail "choosing the save showed no list of its copies"
sleep 0.3
xdotool key End Return
check "End and Enter take the oldest copy" within_10s _gone "$copies_list"

# The save is the one from before the first save, to the byte.
check "the save holds what it held before the first save" within_10s same_bytes "$save" "$work/original"
# The cut-short file was copied first, so that putting back is undone the
# same way.
kept_copy() {
    local copy
    for copy in "$backups"/*; do
        cmp -s "$copy" "$work/cut-short" && return 0
    done
    echo "no copy in $backups holds the cut-short save" >&2
    return 1
}
check "the cut-short save is kept among the copies" kept_copy

# The window says which copy it put back; Enter closes that.
done_box=$(wait_for_other_window "$editor_caption") || fail "no word that the copy was put back"
xdotool windowactivate --sync "$done_box"
xdotool key Return
check "the message closes on Enter" within_10s _only_the_editor

# The window shows the values put back, and the next save asks nothing:
# the same bytes again.
xdotool windowactivate --sync "$editor_window"
xdotool key ctrl+s
sleep 1
check "Ctrl+S after putting back asks nothing" _only_the_editor
check "and writes the values put back" same_bytes "$save" "$work/original"

xdotool key alt+f
sleep 0.3
xdotool key e
expect_exit "$editor_pid" "File > Exit ends the program"

checks_passed
