# Sourced by the screenshot scripts, with tests/lib/common.sh and
# tests/lib/xserver.sh. shoot_editor OUT.png VALUE... waits for the editor's
# window on $DISPLAY, types one value into each box in focus order, ticks the
# check box and saves the window as OUT.png.
shoot_editor() {
    local out=$1 window value
    shift
    window=$(wait_for_window "$editor_caption" 30) || fail "the editor window did not appear"
    xdotool windowfocus --sync "$window"
    sleep 0.5  # the first box takes the focus as the window comes up
    for value in "$@"; do
        xdotool type --delay 20 "$value"
        xdotool key Tab
    done
    xdotool key space   # focus is on the check box now: tick it
    sleep 0.5           # let the last repaint land

    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -define png:exclude-chunks=date,time "$out"
    echo "$out: ${WIDTH}x${HEIGHT}"
}

# shoot_each OUT_PREFIX SETTING... runs shoot_once SETTING (the caller's: it
# sets up and starts the editor with start_process) for each setting, takes
# OUT_PREFIX-SETTING.png of it with the values in $values, and ends the editor.
shoot_each() {
    local prefix=$1 setting
    shift
    for setting in "$@"; do
        shoot_once "$setting"
        shoot_editor "$prefix-$setting.png" "${values[@]}"
        stop_process "$started_pid"
    done
}

# build_windows_editor BUILD builds the Windows program in BUILD as a
# release builds it (the windows-release preset) and sets $editor to its
# absolute path.
build_windows_editor() {
    local build=$1
    cmake --preset windows-release -B "$build" >/dev/null
    cmake --build "$build" --target kestrane4-editor
    editor=$(realpath "$build/wineditor/kestrane4-editor.exe")
}

# build_linux_editor BUILD builds the Linux program in BUILD and sets
# $editor to its path.
build_linux_editor() {
    local build=$1
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target kestrane4-editor
    editor=$build/editor/kestrane4-editor
}
