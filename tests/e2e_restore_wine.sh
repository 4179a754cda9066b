#!/usr/bin/env bash
# Putting an earlier copy back in the Windows program, by keyboard under Wine
# in a real X server, as a player does after an edit broke the game: a save
# named on the command line, a value changed and saved, changed and saved
# again (each save keeps a copy of the file as it was). Then a value typed
# but not saved: File > Restore Earlier Copy… asks first, and No shows no
# list and keeps the box and the save as they are (a third save then writes
# the value typed). Then the save cut short by the test, as a game that
# stopped while writing leaves it, a value typed again, File > Restore
# Earlier Copy… by its access keys and Yes to the question: the list shows
# the open save's copies, newest first: End, the one from before the first
# save, and Enter. The save then holds the fixture's bytes again, the
# window shows its values, the cut-short file is kept as a copy too, so that
# putting a copy back can itself be undone, and the next save asks nothing.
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

# Whether one of the program's menus is up: a window the X server shows
# that no window manager would manage.
menu_up() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
# File > Restore Earlier Copy…, by its access keys: R once the menu is up.
choose_restore() {
    xdotool windowfocus --sync "$editor_window"
    xdotool key alt+f
    check "Alt+F opens the File menu" within_10s menu_up
    xdotool key r
}
# answer KEY: KEY on the question that is up.
answer() {
    xdotool windowfocus --sync "$message_window"
    sleep 0.3
    xdotool key "$1"
}

# --- a value typed but not saved: the question comes first, and No ----------
# No shows no list and changes nothing: the save is as the second save left
# it and the box still holds 77, which Ctrl+S then writes (it would not reach
# the window while a list was up).
cp "$save" "$work/saved"
type_over 77
choose_restore
check "a value typed but not saved brings a question before the list" within_10s message_up
question=$(message_text)
check "the question says the values were typed but not saved; it reads:
$question" grep -qF "typed but not saved" <<<"$question"
answer n
check "No closes the question" within_10s no_message_up
check "No leaves the save as it was" same_bytes "$save" "$work/saved"
check "No keeps the value typed, 77 34 51 68" within_10s boxes_show "77 34 51 68"
xdotool windowfocus --sync "$editor_window"
sleep 0.3
xdotool key ctrl+s
expect_saved "after No, Ctrl+S did not write the 77 the box kept" 7113 77
check "No shows no list" no_window "$list_caption"

# --- the game cuts the save short ---------------------------------------------
truncate -s 5000 "$save"
cp "$save" "$work/cut"

# --- a value typed again; File > Restore Earlier Copy…, and Yes ---------------
# The open save has copies, so the list shows them straight away, cut short
# as it is, newest first.
type_over 78
choose_restore
check "a value typed but not saved brings the question again" within_10s message_up
answer y
list_window=$(wait_for_window "$list_caption" 20) ||
    fail "Yes to the question showed no list"
check "Yes closes the question" within_10s no_message_up
check "Yes brings up the open save's copies" within_10s list_shows "  Button: &Restore"
check "the list of copies says the save is cut short" \
    grep -qF "The save is cut short now: it is 5000 bytes long." "$work/list"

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
