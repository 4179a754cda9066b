#!/usr/bin/env bash
# How fast the editor shows its window, and how much memory it holds then,
# next to a minimal Qt Widgets window with a menu bar (minimal_window).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the bench preset (default build/presets/bench:
# cmake --workflow --preset bench makes it); RUNS is how often each program
# is started (default 15, at least 10). The two are started alternately on
# one private Xvfb server, after one unmeasured start of each. For each
# start, the time runs from just before the program is launched until its
# window is mapped (polled with xdotool); the peak resident memory is the
# process's VmHWM half a second after that, just before it is stopped.
# Prints the median of each and the editor's ratio to the minimal window.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/presets/bench}
runs=${2:-15}
editor=$build/editor/kestrane4-editor
minimal=$build/bench/minimal_window
if [[ ! -x $editor || ! -x $minimal ]]; then
    echo "No $editor or $minimal: build them first (cmake --workflow --preset bench)." >&2
    exit 2
fi
if (( runs < 10 )); then
    echo "Use at least 10 runs." >&2
    exit 2
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup-debian.sh" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb picks a free number and writes it to fd 3.
# -noreset: without it the server resets whenever its last client (an
# xdotool poll) leaves, and a program connecting just then fails.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY

now_ns() { date +%s%N; }

# measure PROGRAM TITLE_PATTERN: prints "<milliseconds to window> <peak KiB>".
measure() {
    local program=$1 pattern=$2 start end pid hwm
    start=$(now_ns)
    "$program" >/dev/null 2>"$work/stderr" &
    pid=$!
    until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$program exited before showing its window:" >&2
            cat "$work/stderr" >&2
            return 1
        fi
        sleep 0.002
    done
    end=$(now_ns)
    sleep 0.5
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$(( (end - start) / 1000 )) $hwm" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

editor_title='^S\. Kestrane 4$'
minimal_title='^Minimal window$'

# One start of each first, so that both find the libraries and fonts cached.
measure "$editor" "$editor_title" >/dev/null
measure "$minimal" "$minimal_title" >/dev/null

: >"$work/editor" ; : >"$work/minimal"
for i in $(seq "$runs"); do
    measure "$editor" "$editor_title" >>"$work/editor"
    measure "$minimal" "$minimal_title" >>"$work/minimal"
    printf '\r%d/%d' "$i" "$runs" >&2
done
printf '\n' >&2

editor_ms=$(cut -d' ' -f1 "$work/editor" | median)
minimal_ms=$(cut -d' ' -f1 "$work/minimal" | median)
editor_kib=$(cut -d' ' -f2 "$work/editor" | median)
minimal_kib=$(cut -d' ' -f2 "$work/minimal" | median)

echo "runs: $runs of each, alternating, on Xvfb $DISPLAY"
echo "editor times (ms):         $(cut -d' ' -f1 "$work/editor" | sort -n | tr '\n' ' ')"
echo "minimal window times (ms): $(cut -d' ' -f1 "$work/minimal" | sort -n | tr '\n' ' ')"
awk -v e="$editor_ms" -v m="$minimal_ms" \
    'BEGIN { printf "time to window, median: editor %.1f ms, minimal window %.1f ms, ratio %.2f\n", e, m, e / m }'
awk -v e="$editor_kib" -v m="$minimal_kib" \
    'BEGIN { printf "peak resident memory, median: editor %d KiB, minimal window %d KiB, ratio %.2f\n", e, m, e / m }'
