# Sourced by the screenshot scripts. shoot_editor OUT.png VALUE... waits for
# the editor's window on $DISPLAY, types one value into each box in focus
# order, ticks the check box and saves the window as OUT.png.
shoot_editor() {
    local out=$1 window value
    shift
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^S\. Kestrane 4$' | head -1)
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
