#!/usr/bin/env bash
# The program's start: without a display it says so in one line and exits
# with status 1; a save named on the command line opens whatever bytes its
# name holds, and after "--" also when the name starts with "-". On X11 the
# window offers no maximize.
#
# Usage: e2e_command_line.sh path/to/kestrane4-editor
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/xserver.sh"

editor=$1
make_work_dir

# --- no display ---------------------------------------------------------------
# Runs the editor with ARGS and no display: unset, or with EMPTY=1 set but
# empty.
no_display() {
    local status=0 display=(-u DISPLAY -u WAYLAND_DISPLAY)
    [[ -n ${EMPTY:-} ]] && display=(DISPLAY= WAYLAND_DISPLAY=)
    env -u QT_QPA_PLATFORM "${display[@]}" "$editor" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    [[ $status == 1 ]] || { echo "exit status $status" >&2; return 1; }
    [[ ! -s $work/out ]] || { echo "standard output: $(cat "$work/out")" >&2; return 1; }
    [[ $(wc -l <"$work/err") == 1 ]] && grep -q 'DISPLAY' "$work/err" &&
        grep -q 'WAYLAND_DISPLAY' "$work/err" ||
        { echo "standard error: $(cat "$work/err")" >&2; return 1; }
}
check "without a display: one line on standard error, status 1" no_display
check "without a display, with a file named: the same" no_display "$work/slot.sav"
EMPTY=1 check "with DISPLAY and WAYLAND_DISPLAY empty: the same" no_display

# A platform named explicitly is Qt's to judge: the offscreen one needs no
# display.
platform_given() {
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/out" 2>"$work/err" &&
        grep -q '1.00' "$work/out"
}
check "QT_QPA_PLATFORM given: no display needed" platform_given QT_QPA_PLATFORM=offscreen "$editor" --version
check "-platform given: no display needed" platform_given "$editor" -platform offscreen --version
# Help and the version need no window either.
check "--version without a display" platform_given "$editor" --version

# --- names on the command line, in an X server ---------------------------------
start_xserver 800x600x24
start_window_manager

# Starts the editor with ARGS in FOLDER, types 9 over the first box's value
# and saves; the save file SAVE must then hold 9 there and the rest as it was.
opens_and_saves() {
    local folder=$1 save=$2 window
    shift 2
    make_save "$save"
    cp "$save" "$work/expected"
    poke "$work/expected" 7113 9
    pushd "$folder" >/dev/null
    start_process "$work/editor.log" env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$editor" "$@"
    popd >/dev/null
    window=$(wait_for_window_of "$started_pid" "$editor_caption") ||
        { echo "no window: $(cat "$work/editor.log")" >&2; return 1; }
    focus_window "$window" || return 1
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "9"
    xdotool key ctrl+s
    local status=0
    within_10s same_bytes "$save" "$work/expected" || status=1
    stop_process "$started_pid"
    return "$status"
}

# Latin-1 bytes, which are not UTF-8: no text encoding gives them back.
latin1=$(printf 'partie \351t\351 1.sav')
check "a name that is not UTF-8 opens the file it names" \
    opens_and_saves "$work" "$work/$latin1" "$work/$latin1"
check "a name that is not UTF-8, relative to the current folder" \
    opens_and_saves "$work" "$work/$latin1" "$latin1"

# After "--", a name that looks like an option of the program's or of Qt's
# own is a file.
for name in -reverse --help -slot.sav; do
    check "after --, \"$name\" is a file" opens_and_saves "$work" "$work/$name" -- "$name"
done

# --- no maximize on X11 ---------------------------------------------------------
one_size_on_x11() {
    local window hints actions
    make_save "$work/x11.sav"
    start_process "$work/editor.log" env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= "$editor" "$work/x11.sav"
    window=$(wait_for_window_of "$started_pid" "$editor_caption") || return 1
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    stop_process "$started_pid"
    local min max
    min=$(sed -n 's/.*minimum size: \(.*\)$/\1/p' <<<"$hints")
    max=$(sed -n 's/.*maximum size: \(.*\)$/\1/p' <<<"$hints")
    [[ -n $min && $min == "$max" ]] || { echo "size hints: $hints" >&2; return 1; }
    [[ $actions == *_NET_WM_ACTION_CLOSE* && $actions == *_NET_WM_ACTION_MINIMIZE* &&
        $actions != *MAXIMIZE* && $actions != *RESIZE* ]] ||
        { echo "allowed actions: $actions" >&2; return 1; }
}
check "on X11 the window has one size and the window manager offers no maximize" one_size_on_x11

checks_passed
