#!/usr/bin/env bash
# Puts an earlier copy of a save back, by keyboard, in a real X server with
# a window manager, as a player would after the game cut the save short:
# the save opened from the command line, a value changed and saved twice,
# then a value typed but not saved: File > Restore Earlier Copy… asks
# first, and No keeps the box and the save as they are (a third save then
# writes the value typed). The save cut short behind the editor's back, a
# value typed again, then File > Restore Earlier Copy… by its access keys,
# Yes to the question, and in the list of the open save's copies the oldest
# of this run (End, Enter). Checks that the save then holds the bytes it had
# before the first save, that the cut-short file was kept among the copies,
# and that the next Ctrl+S asks nothing and writes the values put back.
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

# Whether one of the editor's menus is up: a window of its own that the
# window manager leaves alone (Qt does not always mark it as a menu).
_menu_up() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$editor_pid" 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# File > Restore Earlier Copy… by its access keys, R once the menu is up.
choose_restore() {
    xdotool key alt+f
    check "Alt+F opens the File menu" within_10s _menu_up
    xdotool key r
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

# A value typed but not saved: putting a copy back would lose it, so the
# editor asks first. No shows no list and changes nothing: the save is as
# the second save left it, and the box still holds 202, which Ctrl+S then
# writes (it would not reach the editor's window while a list was up).
cp "$save" "$work/saved"
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "202"
choose_restore
question=$(wait_for_other_window "$editor_caption") ||
    fail "File > Restore Earlier Copy… with a value typed but not saved asked nothing"
xdotool windowactivate --sync "$question"
xdotool key alt+n
check "No closes the question" within_10s _only_the_editor
check "No leaves the save as it was" same_bytes "$save" "$work/saved"
xdotool windowactivate --sync "$editor_window"
xdotool key ctrl+s
expect_saved "after No the box still holds 202, and Ctrl+S writes it" 7113 202
check "No shows no list" no_window "$list_title"

# The game cuts the save short.
truncate -s 4000 "$save"
cp "$save" "$work/cut-short"

# A value typed again, and File > Restore Earlier Copy… by its access keys:
# Yes to the question. The open save has copies, so the list shows them
# straight away, cut short as it is, newest first.
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "203"
choose_restore
question=$(wait_for_other_window "$editor_caption") ||
    fail "a value typed but not saved brought no question the second time"
xdotool windowactivate --sync "$question"
xdotool key alt+y
copies_list=$(wait_for_window "$list_title") || fail "Yes to the question showed no list of copies"
check "Yes closes the question" within_10s _only_the_editor
xdotool windowactivate --sync "$copies_list"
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
check "Alt+F opens the File menu again" within_10s _menu_up
xdotool key e
expect_exit "$editor_pid" "File > Exit ends the program"

checks_passed
