# Time to a window and peak memory of a program, next to a minimal window.
# Source tests/lib/common.sh and tests/lib/xserver.sh first, and start the X
# server.
#
#   compare_start_up RUNS EDITOR MINIMAL [LAUNCHER...]
#       starts EDITOR (its window titled $editor_caption) and MINIMAL (titled
#       "Minimal window") alternately RUNS times each, after one unmeasured
#       start of each so that both find libraries and fonts cached, each
#       through LAUNCHER if given (say "$wine"). For each start, the time runs
#       from just before the launch until the window is mapped (polled with
#       xdotool); the peak resident memory is the process's VmHWM half a
#       second after that, just before it is ended. Prints every time, and
#       the medians with the editor's ratio to the minimal window.
#   start_up_prerequisites RUNS HINT PROGRAM...
#       exits with status 2 and says what is missing if a PROGRAM is not
#       there (HINT says how to build it), RUNS is under 10, or Xvfb or
#       xdotool is not installed
#   start_up_setting     text for the report's first line (default: on Xvfb
#                        and its display)

start_up_prerequisites() {
    local runs=$1 hint=$2 program tool
    shift 2
    for program in "$@"; do
        [[ -f $program ]] || { echo "No $program: build it first ($hint)." >&2; exit 2; }
    done
    (( runs >= 10 )) || { echo "Use at least 10 runs." >&2; exit 2; }
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup-debian.sh" >&2; exit 2; }
    done
}

# _measure PATTERN COMMAND...: prints "<milliseconds to window> <peak KiB>".
_measure() {
    local pattern=$1 start end pid hwm give_up=$((SECONDS + 60))
    shift
    start=$(date +%s%N)
    start_process "$work/start-up.log" "$@"
    pid=$started_pid
    until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
        kill -0 "$pid" 2>/dev/null ||
            fail "$* exited before showing its window: $(cat "$work/start-up.log")"
        ((SECONDS < give_up)) || fail "$* showed no window titled $pattern within 60 s"
        sleep 0.002
    done
    end=$(date +%s%N)
    sleep 0.5
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    stop_process "$pid"
    # The window is gone before the next start looks for one.
    while xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do sleep 0.01; done
    echo "$(( (end - start) / 1000 )) $hwm" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
}

_median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

compare_start_up() {
    local runs=$1 editor=$2 minimal=$3 i
    local minimal_title='^Minimal window$'
    shift 3
    [[ -n ${work:-} ]] || make_work_dir

    _measure "$editor_caption" "$@" "$editor" >/dev/null
    _measure "$minimal_title" "$@" "$minimal" >/dev/null
    : >"$work/editor"
    : >"$work/minimal"
    for i in $(seq "$runs"); do
        _measure "$editor_caption" "$@" "$editor" >>"$work/editor"
        _measure "$minimal_title" "$@" "$minimal" >>"$work/minimal"
        printf '\r%d/%d' "$i" "$runs" >&2
    done
    printf '\n' >&2

    echo "runs: $runs of each, alternating, ${start_up_setting:-on Xvfb $DISPLAY}"
    echo "editor times (ms):         $(cut -d' ' -f1 "$work/editor" | sort -n | tr '\n' ' ')"
    echo "minimal window times (ms): $(cut -d' ' -f1 "$work/minimal" | sort -n | tr '\n' ' ')"
    awk -v e="$(cut -d' ' -f1 "$work/editor" | _median)" -v m="$(cut -d' ' -f1 "$work/minimal" | _median)" \
        'BEGIN { printf "time to window, median: editor %.1f ms, minimal window %.1f ms, ratio %.2f\n", e, m, e / m }'
    awk -v e="$(cut -d' ' -f2 "$work/editor" | _median)" -v m="$(cut -d' ' -f2 "$work/minimal" | _median)" \
        'BEGIN { printf "peak resident memory, median: editor %d KiB, minimal window %d KiB, ratio %.2f\n", e, m, e / m }'
}
