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
#   compare_two_start_ups RUNS NAME_A TITLE_A PROGRAM_A NAME_B TITLE_B PROGRAM_B [LAUNCHER...]
#       the same for any two programs (see below)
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

# compare_two_start_ups RUNS NAME_A TITLE_A PROGRAM_A NAME_B TITLE_B PROGRAM_B
# [LAUNCHER...]: the same for any two programs, each named in the report by
# its NAME and its window found by the pattern TITLE; the ratio is A's to B's.
compare_two_start_ups() {
    local runs=$1 name_a=$2 title_a=$3 program_a=$4 name_b=$5 title_b=$6 program_b=$7 i
    shift 7
    [[ -n ${work:-} ]] || make_work_dir

    _measure "$title_a" "$@" "$program_a" >/dev/null
    _measure "$title_b" "$@" "$program_b" >/dev/null
    : >"$work/a"
    : >"$work/b"
    for i in $(seq "$runs"); do
        _measure "$title_a" "$@" "$program_a" >>"$work/a"
        _measure "$title_b" "$@" "$program_b" >>"$work/b"
        printf '\r%d/%d' "$i" "$runs" >&2
    done
    printf '\n' >&2

    local width=$(( ${#name_a} > ${#name_b} ? ${#name_a} : ${#name_b} ))
    echo "runs: $runs of each, alternating, ${start_up_setting:-on Xvfb $DISPLAY}"
    printf '%-*s %s\n' $((width + 12)) "$name_a times (ms):" "$(cut -d' ' -f1 "$work/a" | sort -n | tr '\n' ' ')"
    printf '%-*s %s\n' $((width + 12)) "$name_b times (ms):" "$(cut -d' ' -f1 "$work/b" | sort -n | tr '\n' ' ')"
    awk -v a="$(cut -d' ' -f1 "$work/a" | _median)" -v b="$(cut -d' ' -f1 "$work/b" | _median)" \
        -v na="$name_a" -v nb="$name_b" \
        'BEGIN { printf "time to window, median: %s %.1f ms, %s %.1f ms, ratio %.2f\n", na, a, nb, b, a / b }'
    awk -v a="$(cut -d' ' -f2 "$work/a" | _median)" -v b="$(cut -d' ' -f2 "$work/b" | _median)" \
        -v na="$name_a" -v nb="$name_b" \
        'BEGIN { printf "peak resident memory, median: %s %d KiB, %s %d KiB, ratio %.2f\n", na, a, nb, b, a / b }'
}

compare_start_up() {
    local runs=$1 editor=$2 minimal=$3
    shift 3
    compare_two_start_ups "$runs" editor "$editor_caption" "$editor" \
        "minimal window" '^Minimal window$' "$minimal" "$@"
}
