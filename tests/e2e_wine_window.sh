#!/usr/bin/env bash
# What the Windows program's window tells a user besides what the keyboard
# test reads, under Wine in a real X server:
# - what a screen reader says the four boxes are: each a name of its own,
#   the one a user knows its value by. window_text.exe --names asks for
#   them from a second process, as a screen reader does. Wine does not keep
#   names set through the accessibility service, so what it shows comes from
#   the labels alone.
# - when the game has written to the save since the load, Ctrl+S asks
#   first, with Yes and No. Enter takes No, the default, and writes nothing;
#   so does Esc (the box has no Cancel: Windows leaves it open, or takes it
#   as No); Yes writes the values shown; after that save, the next one asks
#   nothing.
# What the windows show is read with window_text.exe, run next to the editor.
#
# usage: e2e_wine_window.sh path/to/kestrane4-editor.exe path/to/window_text.exe
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/wine.sh"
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

# --- each box has a name of its own ------------------------------------------
read_box_names >"$work/names" 2>"$work/names.log" ||
    fail "window_text.exe --names failed: $(cat "$work/names.log")"
names=$(cat "$work/names")
# In the order of the boxes: health left and right, items, armor.
expected_names="Health, left
Health, right
Item Left:
Armor hits left:"
check "the boxes are named
$names
and not
$expected_names" test "$names" == "$expected_names"
check "two boxes share a name: $names" test "$(sort -u <<<"$names" | wc -l)" -eq 4

# --- a save over a change on disk asks first ---------------------------------
# The game writes health 99 while the editor shows 17.
poke "$save" 7113 99
cp "$save" "$work/changed"

# The question is a second window with the editor's caption (message_up).
# ask: Ctrl+S in the editor brings it up.
ask() {
    xdotool windowfocus --sync "$editor_window"
    xdotool key ctrl+s
    within_10s message_up || fail "a save over a change on disk asked nothing"
}
# answer KEY: KEY on the question closes it.
answer() {
    xdotool windowfocus --sync "$message_window"
    sleep 0.3
    xdotool key "$1"
    within_10s no_message_up || fail "the question did not close on $1"
    sleep 0.5
}

# Ask, and read what the question says and which buttons it has.
ask
screen=$(read_windows)
asked=$(sed -n '/^window #32770$/,/^window /p' <<<"$screen")
check "the question has no Yes button; the screen reads:
$screen" grep -qx '  Button: &Yes' <<<"$asked"
check "the question has no No button; the screen reads:
$screen" grep -qx '  Button: &No' <<<"$asked"
check "the question does not name the file; the screen reads:
$screen" grep -qF -- "$name" <<<"$asked"

# Enter takes the default, No: nothing is written.
answer Return
check "Enter on the question wrote to the file" same_bytes "$save" "$work/changed"

# Esc: the box has no Cancel button. Whether it stays open or closes as
# No, nothing is written; Enter closes it if it stayed.
ask
xdotool windowfocus --sync "$message_window"
sleep 0.3
xdotool key Escape
sleep 1
if no_message_up; then
    echo "Esc closed the question"
else
    echo "Esc left the question open"
    check "Esc on the question wrote to the file" same_bytes "$save" "$work/changed"
    answer Return
fi
sleep 0.5
check "Esc on the question wrote to the file" same_bytes "$save" "$work/changed"

# Yes writes the values shown over the game's.
ask
answer y
check "Yes did not write the values shown" within_10s same_bytes "$save" "$work/original"

# That save is now what the editor knows of the file: the next one asks
# nothing and writes.
xdotool windowfocus --sync "$editor_window"
type_over 200
xdotool key ctrl+s
cp "$work/original" "$expected"
expect_saved "the save after Yes did not write 200" 7113 200
check "the save after Yes asked again" no_message_up

checks_passed
