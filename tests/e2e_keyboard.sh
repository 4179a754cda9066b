#!/usr/bin/env bash
# Drives the built editor in a real X server, with a window manager, by
# keyboard as a person would: Ctrl+O, the save's path typed into the dialog,
# Enter, a click into one box and a new value typed, Ctrl+S; then checks the
# bytes on disk, and that File > Exit ends the program. Then starts it again
# with the save named on the command line, as a launcher would, and saves
# from there.
#
# Usage: e2e_keyboard.sh path/to/kestrane4-editor
set -euo pipefail

editor=$1
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"  # backup copies stay in the test's folder
xvfb_pid=
editor_pid=
wm_pid=

cleanup() {
    [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null || true
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# On failure the screen as it stood goes next to the test's output.
shot="$PWD/e2e_keyboard-failure.png"
fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null && import -window root "$shot" 2>/dev/null; then
        echo "screen at the failure: $shot" >&2
    fi
    exit 1
}

# A private X server on a free display number, which it reports itself.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# A window manager gives the keyboard to whichever window comes to the front,
# as on a desktop.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

# A save with distinctive bytes everywhere, and known values in the fields.
save="$work/slot 1.sav"
head -c 8192 /dev/urandom >"$save"
poke() { printf "$(printf '\\%03o' "$2")" | dd of="$save" bs=1 seek=$(($1 - 1)) conv=notrunc status=none; }
poke 7113 17   # health, left
poke 7114 34   # health, right
poke 7106 51   # items left
poke 7117 68   # armor hits left
cp "$save" "$work/original"

# Qt's own file dialog (no desktop's), found by its title and typed into.
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^S\. Kestrane 4$' | head -n 1) ||
    fail "the editor window did not appear: $(cat "$work/editor.log")"
xdotool windowactivate --sync "$window"
sleep 0.3

xdotool key ctrl+o
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1) ||
    fail "Ctrl+O showed no file dialog"
sleep 0.5
xdotool type --delay 5 "$save"
xdotool key Return

# Back in the editor: click into the left health box, as a person would,
# and replace its value.
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"  # WIDTH, HEIGHT
menu_bar=$((HEIGHT - 110))                             # the client area is 110 high
xdotool mousemove --window "$window" 60 $((menu_bar + 14)) click 1
sleep 0.3
xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "200"
xdotool key ctrl+s

# The save lands in place: the left health byte is 200, and the other three
# fields were written back with what the load had shown.
expected="$work/expected"
cp "$work/original" "$expected"
printf '\310' | dd of="$expected" bs=1 seek=7112 conv=notrunc status=none
for _ in $(seq 100); do cmp -s "$save" "$expected" && break; sleep 0.1; done
if ! cmp -s "$save" "$expected"; then
    echo "differences (position, found, expected; octal):" >&2
    cmp -l "$save" "$expected" | head -n 20 >&2 || true
    fail "the file on disk is not what the keyboard session should have written"
fi

# File > Exit by its access keys ends the program at once.
xdotool key alt+f
sleep 0.3
xdotool key e
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$editor_pid" 2>/dev/null; then
    fail "File > Exit did not end the program"
fi
wait "$editor_pid" || fail "the editor exited with status $?"
editor_pid=

# Named on the command line, the save opens at start; the first box has the
# keyboard, and Ctrl+S writes that same file.
cp "$save" "$work/original"
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$editor" "$save" >"$work/editor.log" 2>&1 &
editor_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^S\. Kestrane 4$' | head -n 1) ||
    fail "the editor window did not appear with a file on its command line"
xdotool windowactivate --sync "$window"
sleep 0.3
xdotool key --delay 50 ctrl+a
xdotool type --delay 50 "9"
xdotool key ctrl+s
cp "$work/original" "$expected"
printf '\011' | dd of="$expected" bs=1 seek=7112 conv=notrunc status=none
for _ in $(seq 100); do cmp -s "$save" "$expected" && break; sleep 0.1; done
cmp -s "$save" "$expected" || fail "a save opened from the command line was not written as typed"
kill "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=

echo "2 passed, 0 failed"
