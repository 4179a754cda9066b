#!/usr/bin/env bash
# The editor on a real Wayland compositor: Weston on its X11 backend inside a
# private X server, where xdotool drives it, at scale 1 and at scale 2. Weston
# draws no title bars, so Qt draws its own.
#
# The editor, started on Qt's wayland plugin with a save named on its command
# line, tells the compositor that it has one size; a value typed into it
# stays through every way of asking for a maximized window (a double-click on
# the title bar, its maximize button, Weston's Super+Shift+M) and for a
# full-screen one (Super+Shift+F), and through Super+Shift+M on the About box;
# the window keeps its size and Ctrl+S then writes the typed value with the
# loaded ones.
#
# Usage: e2e_wayland.sh path/to/kestrane4-editor
# With SHOTS=DIR set, the window at each scale is saved there as
# wayland-scale-N.png.
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/xserver.sh"

editor=$1
make_work_dir
# Weston and the editor meet in a runtime folder of the test's own, which a
# root shell without a login session does not have.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# A plain background to tell the window from, no panel, no on-screen keyboard.
background='#204060'
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${background#\#}
panel-position=none
locking=false
[input-method]
path=/bin/true
EOF

start_xserver 1400x1000x24

# The window's frame on the screen as WIDTH HEIGHT LEFT TOP: the largest
# patch of the light grey that Qt's title bar and window edges are drawn in
# (Weston draws the pointer wherever it last was, and its edges have that
# grey too). Weston fades in and animates windows: a frame counts once two
# pictures in a row agree.
frame_colour='#efefef'
window_frame() {
    local previous= now _
    for _ in $(seq 30); do
        sleep 0.2
        import -window "$weston_id" "$work/screen.ppm"
        now=$(convert "$work/screen.ppm" \
            -fill black -fuzz 1% +opaque "$frame_colour" -fill white -opaque "$frame_colour" \
            -define connected-components:verbose=true -connected-components 8 null: |
            awk '$5 == "srgb(255,255,255)" && $4 > area { area = $4; box = $2 }
                 END { split(box, p, /[x+]/); print p[1], p[2], p[3], p[4] }')
        [[ $now == "$previous" ]] && break
        previous=$now
    done
    echo "$now"
}

# Weston's picture of its output, an X window, to send keys to.
weston_window() {
    local id
    id=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && echo "$id"
}

alive() {
    kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended: $(tail -n 3 "$log")" >&2; return 1; }
    ! grep -q 'wl_display@1.error' "$log" || { grep 'wl_display@1.error' "$log" >&2; return 1; }
}

# The compositor learns that the window has one size: its minimum and its
# maximum are the same, the last values it was told.
one_size() {
    local min max
    min=$(grep -o 'xdg_toplevel@[0-9]*\.set_min_size([0-9]*, [0-9]*)' "$log" | tail -n 1 | grep -o '(.*')
    max=$(grep -o 'xdg_toplevel@[0-9]*\.set_max_size([0-9]*, [0-9]*)' "$log" | tail -n 1 | grep -o '(.*')
    [[ -n $min && $min == "$max" && $min != '(0, 0)' ]] ||
        { echo "minimum size $min, maximum size $max" >&2; return 1; }
}

activate() {
    xdotool mousemove $((left + width - 10 * scale)) $((top + 40 * scale)) click 1
    sleep 0.3
}

# Ctrl+S, until the save holds what is expected: on a busy machine the
# About box may still be going when the keys come, and take them. Three
# times at most.
saved() {
    local attempt
    for attempt in 1 2 3; do
        activate
        xdotool key ctrl+s
        within_10s same_bytes "$save" "$work/expected" && return 0
    done
    return 1
}

mapped() {
    grep -q 'ack_configure' "$log" && [[ $(window_frame) != 0\ 0* ]]
}

for scale in 1 2; do
    output_width=$((640 * scale))
    output_height=$((480 * scale))
    socket="kestrane4-wayland-$scale"
    # Drawn in software (pixman): the test machine needs no working GL.
    start_process "$work/weston-$scale.log" weston --config="$work/weston.ini" \
        --backend=x11-backend.so --use-pixman --socket="$socket" --width=640 --height=480 --scale="$scale"
    weston_pid=$started_pid
    within_10s test -S "$XDG_RUNTIME_DIR/$socket" || fail "Weston did not start: $(tail -n 5 "$work/weston-$scale.log")"
    within_10s weston_window >/dev/null || fail "Weston's output window did not appear"
    weston_id=$(weston_window)

    save="$work/slot $scale.sav"
    make_save "$save"
    cp "$save" "$work/original"

    # Only Wayland: no X display to fall back to. One run names the plugin
    # on the command line, the other in the environment.
    log="$work/editor-$scale.log"
    if [[ $scale == 1 ]]; then
        start_process "$log" env -u DISPLAY WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
            QT_QPA_PLATFORMTHEME= "$editor" -platform wayland "$save"
    else
        start_process "$log" env -u DISPLAY WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
            QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME= "$editor" "$save"
    fi
    editor_pid=$started_pid
    within_10s mapped || fail "the editor's window did not appear on Weston: $(grep -v '^\[' "$log" | tail -n 5)"
    sleep 0.5
    frame=$(window_frame)
    read -r width height left top <<<"$frame"
    check "the editor tells the compositor it has one size" one_size

    if [[ -n ${SHOTS:-} ]]; then
        convert "$work/screen.ppm" -crop "$((width + 16 * scale))x$((height + 16 * scale))+$((left - 8 * scale))+$((top - 8 * scale))" \
            +repage "$SHOTS/wayland-scale-$scale.png"
    fi

    # Keys go to Weston's window, and from there to the window Weston gives
    # the keyboard to: the editor's, once clicked (on the menu bar's empty
    # end, which takes no focus). The first box has the focus.
    xdotool windowfocus --sync "$weston_id"
    activate
    xdotool key --delay 50 Home shift+End
    xdotool type --delay 50 "200"
    sleep 0.3

    # Qt's title bar: the top 30 logical pixels of the frame, the maximize
    # button 40 from its right end.
    title_y=$((top + 15 * scale))
    xdotool mousemove $((left + width / 2 - 10 * scale)) "$title_y" click --repeat 2 --delay 80 1
    sleep 0.5
    check "a double-click on the title bar leaves the editor running" alive
    frame=$(window_frame)
    read -r new_width new_height left top <<<"$frame"
    check "a double-click on the title bar leaves the window's size" test "$new_width $new_height" = "$width $height"
    xdotool mousemove $((left + width - 40 * scale)) "$title_y" click 1
    sleep 0.5
    check "the title bar's maximize button leaves the editor running" alive
    # A window shown again may land elsewhere; its size is what counts.
    frame=$(window_frame)
    read -r new_width new_height left top <<<"$frame"
    check "the title bar's maximize button leaves the window's size" test "$new_width $new_height" = "$width $height"
    for binding in super+shift+m super+shift+f; do
        activate
        xdotool key "$binding"
        sleep 0.5
        check "Weston's $binding leaves the editor running" alive
        frame=$(window_frame)
        read -r new_width new_height left top <<<"$frame"
        check "Weston's $binding leaves the window's size" test "$new_width $new_height" = "$width $height"
    done

    # A message box has one size too: Help > About, then Weston's maximize
    # key on it (the box is dismissed).
    activate
    xdotool key alt+h
    sleep 0.3
    xdotool key Up Return
    sleep 0.5
    xdotool key super+shift+m
    sleep 0.5
    check "Weston's maximize key on the About box leaves the editor running" alive

    # The typed value survived: Ctrl+S writes it, and the other three as
    # they were loaded from the file named on the command line.
    cp "$work/original" "$work/expected"
    poke "$work/expected" 7113 200
    check "at scale $scale, the save has the typed value and the loaded ones" saved

    stop_process "$editor_pid"
    stop_process "$weston_pid"
done

checks_passed
