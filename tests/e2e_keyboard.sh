#!/usr/bin/env bash
# Drives the built editor in a real X server, with a window manager, by
# keyboard as a person would: Ctrl+O, the save's path typed into the dialog,
# Enter, a click into one box and a new value typed, Ctrl+S; then checks the
# bytes on disk, and that File > Exit ends the program. Then starts it again
# with the save named on the command line, as a launcher would, and saves
# from there.
#
# Usage: e2e_keyboard.sh path/to/kestrane4-editor
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/linux_editor.sh"

editor=$1
start_linux_gui 640x480x24

make_save "$work/slot 1.sav"

start_editor "$editor"

xdotool key ctrl+o
wait_for_window '^Open$' >/dev/null || fail "Ctrl+O showed no file dialog"
sleep 0.5
xdotool type --delay 5 "$save"
xdotool key Return

# Back in the editor: click into the left health box, as a person would,
# and replace its value.
check "the file dialog closes on Enter" within_10s no_window '^Open$'
xdotool windowactivate --sync "$editor_window"
eval "$(xdotool getwindowgeometry --shell "$editor_window")"  # WIDTH, HEIGHT
menu_bar=$((HEIGHT - 110))                                    # the client area is 110 high
xdotool mousemove --window "$editor_window" 60 $((menu_bar + 14)) click 1
sleep 0.3
type_over 200
xdotool key ctrl+s

# The save lands in place: the left health byte is 200, and the other three
# fields were written back with what the load had shown.
expect_saved "the file on disk is what the keyboard session wrote" 7113 200

# File > Exit by its access keys ends the program at once.
xdotool key alt+f
sleep 0.3
xdotool key e
expect_exit "$editor_pid" "File > Exit ends the program"

# Named on the command line, the save opens at start; the first box has the
# keyboard, and Ctrl+S writes that same file.
start_editor "$editor" "$save"
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "9"
xdotool key ctrl+s
expect_saved "a save opened from the command line is written as typed" 7113 9

checks_passed
