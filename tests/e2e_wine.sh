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
set -euo pipefail

program=$(realpath "$1")
window_text=$(realpath "$2")
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}
work=$(mktemp -d)
xvfb_pid=
program_pid=

export WINEPREFIX=$work/prefix WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all
# Wine's dialogs in English whatever the session's language: the file dialog
# is found by its title.
export LC_ALL=C.UTF-8 LANGUAGE=
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
    if [[ -d $WINEPREFIX ]]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# On failure the screen as it stood goes next to the test's output.
shot="$PWD/e2e_wine-failure.png"
fail() {
    echo "FAIL: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null && import -window root "$shot" 2>/dev/null; then
        echo "screen at the failure: $shot" >&2
    fi
    exit 1
}

# Waits up to ten seconds for a command to succeed.
within_10s() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The prefix is made before there is a display, so that setting it up opens
# no window; its processes are ended (-k, quicker than waiting for them) so
# that the program starts afresh with the display.
"$wine" wineboot --init >"$work/wineboot.log" 2>&1 || fail "no Wine prefix: $(cat "$work/wineboot.log")"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

# A private X server on a free display number, which it reports itself. No
# window manager: each window gets the keyboard with windowfocus.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within_10s test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# A save with distinctive bytes everywhere, and known values in the fields.
save="$work/slot 1.sav"
head -c 8192 /dev/urandom >"$save"
poke() { printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek=$(($2 - 1)) conv=notrunc status=none; }
poke "$save" 7113 17   # health, left
poke "$save" 7114 34   # health, right
poke "$save" 7106 51   # items left
poke "$save" 7117 68   # armor hits left
cp "$save" "$work/original"
windows_name="Z:${save//\//\\}"

# The editor's window and its warnings carry this caption. What they read
# (window_text.exe, run next to the editor), and the four boxes' texts on one
# line.
caption='^S\. Kestrane 4$'
read_windows() { "$wine" "$window_text" "S. Kestrane 4"; }
boxes() { read_windows | sed -n 's/^  Edit: //p' | paste -sd ' '; }

"$wine" "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name "$caption" | head -n 1) ||
    fail "the editor window did not appear: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window"
sleep 0.3

# --- open by keyboard, change the left health box, save ----------------------
xdotool key ctrl+o
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1) ||
    fail "Ctrl+O showed no file dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.5
xdotool type --delay 10 "$windows_name"
xdotool key Return
dialog_gone() { ! xdotool search --name '^Open$' >/dev/null 2>&1; }
within_10s dialog_gone || fail "the file dialog did not close on Enter"

# The four boxes show the save's four bytes.
loaded() { [[ $(boxes) == "17 34 51 68" ]]; }
within_10s loaded || fail "after the load the boxes show '$(boxes)', not '17 34 51 68'"

# The focus is back in the left health box, where it was before the dialog.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "200"
xdotool key ctrl+s

# The save lands in place: the left health byte is 200, and the other three
# fields were written back with what the load had shown.
expected="$work/expected"
cp "$work/original" "$expected"
poke "$expected" 7113 200
if ! within_10s cmp -s "$save" "$expected"; then
    echo "differences (position, found, expected; octal):" >&2
    cmp -l "$save" "$expected" | head -n 20 >&2 || true
    fail "the file on disk is not what the keyboard session should have written"
fi

# --- a value out of range is refused with a warning, and nothing is written ---
xdotool key Tab   # to the right health box
xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "300"
xdotool key ctrl+s

# The warning is the caption's second window.
warning_shown() {
    warning=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | grep -vx "$window" | head -n 1)
    [[ -n $warning ]]
}
within_10s warning_shown || fail "a value of 300 brought up no warning"
screen=$(read_windows)
message=$(sed -n '/^window #32770$/,/^window /p' <<<"$screen")
for part in "$windows_name" "300" "not changed"; do
    grep -qiF -- "$part" <<<"$message" || fail "the warning does not say '$part'; the screen reads:
$screen"
done
cmp -s "$save" "$expected" || fail "a value of 300 changed the file on disk"

xdotool windowfocus --sync "$warning"
xdotool key Return
warning_gone() { ! xdotool search --name "$caption" 2>/dev/null | grep -qvx "$window"; }
within_10s warning_gone || fail "the warning did not close on Enter"
sleep 0.5
cmp -s "$save" "$expected" || fail "the file changed after the warning"

# The warning left the right health box focused with its text selected, so
# what is typed next replaces it; that value saves.
xdotool windowfocus --sync "$window"
xdotool type --delay 50 "12"
xdotool key ctrl+s
poke "$expected" 7114 12
within_10s cmp -s "$save" "$expected" ||
    fail "typing 12 after the warning and saving did not write 12 for the right health (boxes show '$(boxes)')"

# --- Have All Items, ticked from the keyboard, adds the item block -----------
xdotool key Tab Tab Tab   # items left, armor hits left, the check box
xdotool key space
xdotool key ctrl+s
item_block=(1 2 3 4 5 6 0)
for i in "${!item_block[@]}"; do poke "$expected" $((7099 + i)) "${item_block[$i]}"; done
if ! within_10s cmp -s "$save" "$expected"; then
    echo "differences (position, found, expected; octal):" >&2
    cmp -l "$save" "$expected" | head -n 20 >&2 || true
    fail "saving with Have All Items ticked did not write the item block, or wrote more"
fi

# --- File > Exit by its access keys ends the program at once -----------------
xdotool windowfocus --sync "$window"
xdotool key alt+f
sleep 0.3
xdotool key e
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
within_10s program_ended || fail "File > Exit did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[[ $status -eq 0 ]] || fail "the program exited with status $status: $(cat "$work/program.log")"

# --- a save named on the command line opens at start --------------------------
"$wine" "$program" "$windows_name" >"$work/program.log" 2>&1 &
program_pid=$!
timeout 60 xdotool search --sync --onlyvisible --name "$caption" >/dev/null ||
    fail "the editor window did not appear with a save named on the command line"
reopened() { [[ $(boxes) == "200 12 51 68" ]]; }
within_10s reopened || fail "the save named on the command line shows '$(boxes)', not '200 12 51 68'"

echo "1 passed, 0 failed"
