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

program=$(realpath "$1")
window_text=$(realpath "$2")
make_work_dir

# The prefix is made before there is a display, so that setting it up opens
# no window.
make_wine_prefix || fail "no Wine prefix"

# No window manager: each window gets the keyboard with windowfocus.
start_xserver 800x600x24

make_save "$work/slot 1.sav"
windows_name="Z:${save//\//\\}"

# What the editor's window and its warnings show, read by window_text.exe run
# next to the editor; the four boxes' texts on one line.
read_windows() { "$wine" "$window_text" "S. Kestrane 4"; }
boxes() { read_windows | sed -n 's/^  Edit: //p' | paste -sd ' '; }
boxes_show() {
    local shown
    shown=$(boxes)
    [[ $shown == "$1" ]] || { echo "the boxes show '$shown'" >&2; return 1; }
}

start_process "$work/program.log" "$wine" "$program"
program_pid=$started_pid
window=$(wait_for_window "$editor_caption" 60) ||
    fail "the editor window did not appear: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window"
sleep 0.3

# --- open by keyboard, change the left health box, save ----------------------
xdotool key ctrl+o
dialog=$(wait_for_window '^Open$') || fail "Ctrl+O showed no file dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 10 "$windows_name"
xdotool key Return
check "the file dialog closes on Enter" within_10s no_window '^Open$'
check "after the load the boxes show the save's four bytes, 17 34 51 68" within_10s boxes_show "17 34 51 68"

# The focus is back in the left health box, where it was before the dialog.
xdotool windowfocus --sync "$window"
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

# The warning is the caption's second window.
warning_shown() {
    warning=$(xdotool search --onlyvisible --name "$editor_caption" 2>/dev/null | grep -vx "$window" | head -n 1)
    [[ -n $warning ]]
}
check "a value of 300 brings up a warning" within_10s warning_shown
screen=$(read_windows)
message=$(sed -n '/^window #32770$/,/^window /p' <<<"$screen")
warning_says() {
    grep -qiF -- "$1" <<<"$message" || { echo "the screen reads:"$'\n'"$screen" >&2; return 1; }
}
for part in "$windows_name" "300" "not changed"; do
    check "the warning says '$part'" warning_says "$part"
done
check "a value of 300 leaves the file on disk as it was" same_bytes "$save" "$expected"

xdotool windowfocus --sync "$warning"
xdotool key Return
warning_gone() { ! xdotool search --name "$editor_caption" 2>/dev/null | grep -qvx "$window"; }
check "the warning closes on Enter" within_10s warning_gone
sleep 0.5
check "the file stays as it was after the warning" same_bytes "$save" "$expected"

# The warning left the right health box focused with its text selected, so
# what is typed next replaces it; that value saves.
xdotool windowfocus --sync "$window"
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
xdotool windowfocus --sync "$window"
xdotool key alt+f
sleep 0.3
xdotool key e
expect_exit "$program_pid" "File > Exit ends the program"

# --- a save named on the command line opens at start --------------------------
start_process "$work/program.log" "$wine" "$program" "$windows_name"
wait_for_window "$editor_caption" 60 >/dev/null ||
    fail "the editor window did not appear with a save named on the command line"
check "the save named on the command line shows 200 12 51 68" within_10s boxes_show "200 12 51 68"

checks_passed
