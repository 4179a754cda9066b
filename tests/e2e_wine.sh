#!/usr/bin/env bash
# Drives the Windows program under Wine in a real X server, by keyboard as a
# person would: Ctrl+O, the save's path typed into Wine's open dialog as a
# Z: drive name, Enter, a new value in the left health box, Ctrl+S; then
# checks the bytes on disk. A value out of range must bring up the warning,
# which names the file and the value and says the file was not changed, and
# write nothing; a value typed over it then saves. Ticking Have All Items
# adds the item block to the next save. File > Exit must end the program,
# and a save named on the command line must open at start. What the windows show is
# read with window_text.exe, a small Windows program run next to the editor.
#
# Wine runs in a prefix of its own, made for this test and deleted after it.
#
# usage: e2e_wine.sh path/to/kestrane4-editor.exe path/to/window_text.exe
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/wine.sh"   # in C.UTF-8: Wine's dialogs in English, found by their titles
source "$lib/wine_editor.sh"

program=$(realpath "$1")
window_text=$(realpath "$2")
start_wine_gui
make_save "$work/slot 1.sav"
name=$(windows_name "$save")

start_editor "$program"
xdotool windowfocus --sync "$editor_window"
sleep 0.3

# --- open by keyboard, change the left health box, save ----------------------
xdotool key ctrl+o
dialog=$(wait_for_window '^Open$') || fail "Ctrl+O showed no file dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 10 "$name"
xdotool key Return
check "the file dialog closes on Enter" within_10s no_window '^Open$'
check "after the load the boxes show the save's four bytes, 17 34 51 68" within_10s boxes_show "17 34 51 68"

# The focus is back in the left health box, where it was before the dialog.
xdotool windowfocus --sync "$editor_window"
sleep 0.3
type_over 200
xdotool key ctrl+s

# The save lands in place: the left health byte is 200, and the other three
# fields were written back with what the load had shown.
expect_saved "the file on disk is what the keyboard session wrote" 7113 200

# --- a value out of range is refused with a warning, and nothing is written ---
xdotool key Tab   # to the right health box
type_over 300
xdotool key ctrl+s
check "a value of 300 brings up a warning" within_10s message_up
warning=$(message_text)
warning_says() {
    grep -qiF -- "$1" <<<"$warning" || { echo "the warning reads:"$'\n'"$warning" >&2; return 1; }
}
for part in "$name" "300" "not changed"; do
    check "the warning says '$part'" warning_says "$part"
done
check "a value of 300 leaves the file on disk as it was" same_bytes "$save" "$expected"

xdotool windowfocus --sync "$message_window"
xdotool key Return
check "the warning closes on Enter" within_10s no_message_up
sleep 0.5
check "the file stays as it was after the warning" same_bytes "$save" "$expected"

# The warning left the right health box focused with its text selected, so
# what is typed next replaces it; that value saves.
xdotool windowfocus --sync "$editor_window"
xdotool type --delay 50 "12"
xdotool key ctrl+s
expect_saved "typing 12 after the warning and saving writes 12 for the right health" 7114 12

# --- Have All Items, ticked from the keyboard, adds the item block -----------
xdotool key Tab Tab Tab   # items left, armor hits left, the check box
xdotool key space
xdotool key ctrl+s
expect_saved "saving with Have All Items ticked writes the item block, and nothing more" \
    7099 1 7100 2 7101 3 7102 4 7103 5 7104 6 7105 0

# --- File > Exit by its access keys ends the program at once -----------------
xdotool windowfocus --sync "$editor_window"
xdotool key alt+f
sleep 0.3
xdotool key e
expect_exit "$editor_pid" "File > Exit ends the program"

# --- a save named on the command line opens at start --------------------------
start_editor "$program" "$name"
check "the save named on the command line shows 200 12 51 68" within_10s boxes_show "200 12 51 68"

checks_passed
