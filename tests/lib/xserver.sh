# An X server of the test's own, and what is needed to find windows on it.
# Source tests/lib/common.sh first.
#
#   start_xserver [WIDTHxHEIGHTxDEPTH]  a private Xvfb (default 1024x768x24)
#                             on a free display number, which it reports
#                             itself once it accepts clients; exports DISPLAY;
#                             ended at exit
#   start_window_manager      openbox on it, waited for until it manages the
#                             screen: it gives the keyboard to the window that
#                             comes to the front, as on a desktop
#   wait_for_window PATTERN [SECONDS]  prints the id of the first visible
#                             window whose title matches PATTERN, waiting for
#                             it up to SECONDS (default 20); fails if none
#   wait_for_window_of PID PATTERN [SECONDS]
#                             the same for a window of process PID, or of a
#                             process it started (say, a launcher's program),
#                             by the process that made it (_NET_WM_PID):
#                             never another program's window of that title,
#                             say an earlier one still closing
#   focus_window ID           brings window ID to the front and waits until
#                             it has the keyboard
#   window_gone ID            succeeds once window ID is no longer shown
#   no_window PATTERN         succeeds if no visible window's title matches
#   type_over VALUE           replaces the text of the focused box (four
#                             characters at most) with VALUE, by keyboard
#   editor_title              the title of the editor's window and its
#                             messages, as text
#   editor_caption            the same title as a PATTERN
editor_title='S. Kestrane 4'
editor_caption="^${editor_title//./\\.}\$"

start_xserver() {
    local screen=${1:-1024x768x24} display_file log
    display_file=$(mktemp "${TMPDIR:-/tmp}/kestrane4-display.XXXXXX")
    log=$display_file.log
    at_exit rm -f "$display_file" "$log"
    # -noreset: without it the server resets whenever its last client (say an
    # xdotool poll) leaves, and a program connecting just then fails.
    start_process "$log" Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$display_file"
    within_10s test -s "$display_file" || fail "Xvfb did not start: $(cat "$log")"
    export DISPLAY=":$(head -n 1 "$display_file")"
    unset WAYLAND_DISPLAY
}

start_window_manager() {
    start_process /dev/null openbox --sm-disable
    within_10s _window_manager_runs || fail "openbox did not take the screen $DISPLAY"
}

_window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

wait_for_window() {
    local give_up=$((SECONDS + ${2:-20})) id
    # A search that meets a window as it goes (a box just closed) gives up
    # with an X error: search again until the time is up.
    while ((SECONDS <= give_up)); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

wait_for_window_of() {
    local pid=$1 pattern=$2 give_up=$((SECONDS + ${3:-20})) id owner
    while ((SECONDS <= give_up)); do
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            owner=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
            if [[ $owner == "$pid" ]] || grep -qx "$owner" <<<"$(descendants "$pid")"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

_has_keyboard() {
    local focus
    focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
    [[ $focus == "$1" ]] || { echo "the keyboard is on window $focus, not $1" >&2; return 1; }
}

focus_window() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    within_10s _has_keyboard "$1"
}

window_gone() {
    local state
    state=$(xwininfo -id "$1" 2>/dev/null) || return 0
    [[ $state != *'Map State: IsViewable'* ]] || { echo "window $1 is still shown" >&2; return 1; }
}

no_window() {
    ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

type_over() {
    xdotool key --delay 50 End BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 50 "$1"
}
