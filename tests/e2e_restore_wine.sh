#!/usr/bin/env bash
# Putting an earlier copy back in the Windows program, by keyboard under Wine
# in a real X server, as a player does after an edit broke the game: a save
# named on the command line, a value changed and saved, changed and saved
# again (each save keeps a copy of the file as it was), then the save cut
# short by the test, as a game that stopped while writing leaves it. File >
# Restore Earlier Copy… by its access keys; the save cannot be read, so the
# list offers the saves that have copies, this one chosen first: Enter; its
# copies, newest first: End, the one from before the first save, and Enter.
# The save then holds the fixture's bytes again, the window shows its
# values, the cut-short file is kept as a copy too, so that putting a copy
# back can itself be undone, and the next save asks nothing.
#
# usage: e2e_restore_wine.sh path/to/kestrane4-editor.exe path/to/window_text.exe
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/wine.sh"   # in C.UTF-8: the program speaks English
source "$lib/wine_editor.sh"

program=$(realpath "$1")
window_text=$(realpath "$2")
start_wine_gui
make_save "$work/slot 1.sav"
cp "$save" "$work/original"
name=$(windows_name "$save")

start_editor "$program" "$name"
check "the save named on the command line shows its four bytes, 17 34 51 68" \
    within_10s boxes_show "17 34 51 68"

# --- two saves, each keeping a copy of the file as it was --------------------
xdotool windowfocus --sync "$editor_window"
sleep 0.3
type_over 200
xdotool key ctrl+s
expect_saved "the first save did not write 200" 7113 200
type_over 99
xdotool key ctrl+s
expect_saved "the second save did not write 99" 7113 99

# --- the game cuts the save short ---------------------------------------------
truncate -s 5000 "$save"
cp "$save" "$work/cut"

# The lists are windows of their own with the menu entry's words for a title.
list_caption='^Restore Earlier Copy$'
# list_shows TEXT: the list that is up shows TEXT, a line as window_text.exe
# reads it ("  Button: &Restore").
list_shows() {
    "$wine" "$window_text" 'Restore Earlier Copy' >"$work/list" 2>&1
    grep -qxF -- "$1" "$work/list" && return 0
    echo "the list reads:"$'\n'"$(cat "$work/list")" >&2
    return 1
}
# list_gone ID: the list that was up as ID is no longer.
list_gone() {
    ! xdotool search --onlyvisible --name "$list_caption" 2>/dev/null | grep -qx "$1"
}
# take KEY...: the keys on the list that is up.
take() {
    xdotool windowfocus --sync "$list_window"
    sleep 0.3
    xdotool key "$@"
}

# --- File > Restore Earlier Copy…, by its access keys ---------------------------
xdotool windowfocus --sync "$editor_window"
xdotool key alt+f
sleep 0.3
xdotool key r
list_window=$(wait_for_window "$list_caption" 20) ||
    fail "File > Restore Earlier Copy… showed no list"
check "the save cut short brings up the list of saves with copies" \
    within_10s list_shows "  Button: &Show Copies"
check "the list of saves says the save is cut short" \
    grep -qF "The save is cut short now: it is 5000 bytes long." "$work/list"

# The open save is the one chosen first: Enter shows its copies.
take Return
check "Enter on the list of saves did not close it" within_10s list_gone "$list_window"
list_window=$(wait_for_window "$list_caption" 20) || fail "Enter on the save showed no copies"
check "Enter on the save brings up its copies" within_10s list_shows "  Button: &Restore"

# The oldest copy, from before the first save, is the last: End, Enter.
take End Return
check "a restore's news comes up once the copy is back" within_10s message_up
news=$(message_text)
check "the news says which copy is the save now; it reads:
$news" grep -qF "Copy 1, made" <<<"$news"
xdotool windowfocus --sync "$message_window"
sleep 0.3
xdotool key Return
check "the news closes on Enter" within_10s no_message_up

check "the save holds the fixture's bytes again" within_10s same_bytes "$save" "$work/original"
check "the window shows the values put back, 17 34 51 68" within_10s boxes_show "17 34 51 68"

# The file as it was, cut short, is one of the copies now.
kept_cut() {
    local copy
    while IFS= read -r -d '' copy; do
        cmp -s "$copy" "$work/cut" && return 0
    done < <(find "$WINEPREFIX/drive_c/users" -path '*kestrane4-editor*' -type f -print0)
    echo "no copy of the cut-short save among:" >&2
    find "$WINEPREFIX/drive_c/users" -path '*kestrane4-editor*' -type f >&2
    return 1
}
check "the cut-short save was kept as a copy before the copy went back" kept_cut

# --- the next save asks nothing ----------------------------------------------
xdotool windowfocus --sync "$editor_window"
sleep 0.3
type_over 50
xdotool key ctrl+s
cp "$work/original" "$expected"
expect_saved "the save after the restore did not write 50" 7113 50
check "the save after the restore asked a question" no_message_up

checks_passed
