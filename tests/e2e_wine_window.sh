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
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/wine.sh"
source "$(dirname "$0")/lib/xserver.sh"

program=$(realpath "$1")
window_text=$(realpath "$2")

make_work_dir
make_wine_prefix || fail "no Wine prefix"
start_xserver 800x600x24

save="$work/slot 1.sav"
make_save "$save"
cp "$save" "$work/original"
windows_name="Z:${save//\//\\}"

read_windows() { "$wine" "$window_text" "S. Kestrane 4"; }
boxes() { read_windows | sed -n 's/^  Edit: //p' | paste -sd ' '; }
loaded() { [[ $(boxes) == "17 34 51 68" ]]; }

start_process "$work/program.log" "$wine" "$program" "$windows_name"
window=$(wait_for_window "$editor_caption" 60) ||
    fail "the editor window did not appear: $(cat "$work/program.log")"
within_10s loaded || fail "the save named on the command line shows '$(boxes)'"

# --- each box has a name of its own ------------------------------------------
"$wine" "$window_text" --names "S. Kestrane 4" >"$work/names" 2>"$work/names.log" ||
    fail "window_text.exe --names failed: $(cat "$work/names.log")"
names=$(cat "$work/names")
# In the order of the boxes: health left and right, items, armor.
expected="Health, left
Health, right
Item Left:
Armor hits left:"
check "the boxes are named
$names
and not
$expected" test "$names" == "$expected"
check "two boxes share a name: $names" test "$(sort -u <<<"$names" | wc -l)" -eq 4

# --- a save over a change on disk asks first ---------------------------------
# The game writes health 99 while the editor shows 17.
poke "$save" 7113 99
cp "$save" "$work/changed"

# The question is the caption's second window.
question=
question_shown() {
    question=$(xdotool search --onlyvisible --name "$editor_caption" 2>/dev/null | grep -vx "$window" | head -n 1)
    [[ -n $question ]]
}
question_gone() { ! xdotool search --name "$editor_caption" 2>/dev/null | grep -qvx "$window"; }
save_and_answer() {
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+s
    within_10s question_shown || fail "a save over a change on disk asked nothing"
    xdotool windowfocus --sync "$question"
    sleep 0.3
    xdotool key "$1"
    within_10s question_gone || fail "the question did not close on $1"
    sleep 0.5
}

# Ask, and read what the question says and which buttons it has.
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
within_10s question_shown || fail "a save over a change on disk asked nothing"
screen=$(read_windows)
asked=$(sed -n '/^window #32770$/,/^window /p' <<<"$screen")
check "the question has no Yes button; the screen reads:
$screen" grep -qx '  Button: &Yes' <<<"$asked"
check "the question has no No button; the screen reads:
$screen" grep -qx '  Button: &No' <<<"$asked"
check "the question does not name the file; the screen reads:
$screen" grep -qF -- "$windows_name" <<<"$asked"

# Enter takes the default, No: nothing is written.
xdotool windowfocus --sync "$question"
sleep 0.3
xdotool key Return
within_10s question_gone || fail "the question did not close on Enter"
sleep 0.5
check "Enter on the question wrote to the file" same_bytes "$save" "$work/changed"

# Esc: the box has no Cancel button. Whether it stays open or closes as
# No, nothing is written; Enter closes it if it stayed.
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
within_10s question_shown || fail "a save over a change on disk asked nothing"
xdotool windowfocus --sync "$question"
sleep 0.3
xdotool key Escape
sleep 1
if question_gone; then
    echo "Esc closed the question"
else
    echo "Esc left the question open"
    check "Esc on the question wrote to the file" same_bytes "$save" "$work/changed"
    xdotool windowfocus --sync "$question"
    sleep 0.3
    xdotool key Return
    within_10s question_gone || fail "the question did not close on Enter after Esc"
fi
sleep 0.5
check "Esc on the question wrote to the file" same_bytes "$save" "$work/changed"

# Yes writes the values shown over the game's.
save_and_answer y
check "Yes did not write the values shown" within_10s same_bytes "$save" "$work/original"

# That save is now what the editor knows of the file: the next one asks
# nothing and writes.
xdotool windowfocus --sync "$window"
xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "200"
xdotool key ctrl+s
cp "$work/original" "$work/expected"
poke "$work/expected" 7113 200
check "the save after Yes did not write 200" within_10s same_bytes "$save" "$work/expected"
check "the save after Yes asked again" question_gone

checks_passed
