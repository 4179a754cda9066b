#!/usr/bin/env bash
# How fast the Windows program shows its window under Wine, and how much
# memory it holds then, next to a minimal Win32 window with a menu bar and
# the same manifest (minimal_window_win).
#
#   bench/startup-windows.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is a build of the windows preset (default build/windows:
# cmake --workflow --preset windows makes it); RUNS is how often each
# program is started (default 15, at least 10). Both run in one Wine prefix
# of their own, on one private Xvfb server, with the prefix's server and
# services kept running between starts, and are started alternately after
# one unmeasured start of each. For each start, the time runs from just
# before the program is launched until its window is mapped (polled with
# xdotool); the processor time is what the program's process had used by
# then (user and system, in the kernel's ticks), which a busy machine
# changes less than the time; the peak resident memory is the VmHWM of the program's Wine
# process (the loader becomes the program) half a second after that, just
# before it is stopped. Prints the median of each and the editor's ratio to
# the minimal window. LANGUAGE, when set, chooses the editor's language
# ("de"), as a player's does.
language=${LANGUAGE-}
source "$(dirname "$0")/../tests/lib/common.sh"
source "$(dirname "$0")/../tests/lib/wine.sh"
source "$(dirname "$0")/../tests/lib/xserver.sh"
cd "$(dirname "$0")/.."
if [[ -n $language ]]; then
    export LANGUAGE=$language  # the test libraries clear it
fi

build=${1:-build/windows}
runs=${2:-15}
editor=$(realpath -e "$build/wineditor/kestrane4-editor.exe" 2>/dev/null) || editor=
minimal=$(realpath -e "$build/bench/minimal_window_win.exe" 2>/dev/null) || minimal=
if [[ -z $editor || -z $minimal ]]; then
    echo "No kestrane4-editor.exe or minimal_window_win.exe in $build: build them first" \
         "(cmake --workflow --preset windows)." >&2
    exit 2
fi
if (( runs < 10 )); then
    echo "Use at least 10 runs." >&2
    exit 2
fi
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup-debian.sh" >&2; exit 2; }
done

make_work_dir
make_wine_prefix || fail "no Wine prefix"
start_xserver 1280x1024x24
# The server stays up between the starts, with the prefix's services, as
# on a desktop where Wine is already running.
"$wineserver" -p

now_ns() { date +%s%N; }

# measure PROGRAM TITLE_PATTERN: prints "<milliseconds to window>
# <processor milliseconds by then> <peak KiB>".
measure() {
    local program=$1 pattern=$2 start end pid cpu hwm
    start=$(now_ns)
    "$wine" "$program" >/dev/null 2>"$work/stderr" &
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
    # Fields 14 and 15 of stat, counted after the name in parentheses.
    cpu=$(sed 's/.*) //' "/proc/$pid/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print ($12 + $13) * 1000 / hz }')
    sleep 0.5
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # The window is gone before the next start looks for one.
    while xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do sleep 0.01; done
    echo "$(( (end - start) / 1000 )) $cpu $hwm" | awk '{ printf "%.1f %d %d\n", $1 / 1000, $2, $3 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

minimal_title='^Minimal window$'

# One start of each first, so that both find the prefix's services running
# and the DLLs and fonts cached.
measure "$editor" "$editor_caption" >/dev/null
measure "$minimal" "$minimal_title" >/dev/null

: >"$work/editor" ; : >"$work/minimal"
for i in $(seq "$runs"); do
    measure "$editor" "$editor_caption" >>"$work/editor"
    measure "$minimal" "$minimal_title" >>"$work/minimal"
    printf '\r%d/%d' "$i" "$runs" >&2
done
printf '\n' >&2

editor_ms=$(cut -d' ' -f1 "$work/editor" | median)
minimal_ms=$(cut -d' ' -f1 "$work/minimal" | median)
editor_cpu=$(cut -d' ' -f2 "$work/editor" | median)
minimal_cpu=$(cut -d' ' -f2 "$work/minimal" | median)
editor_kib=$(cut -d' ' -f3 "$work/editor" | median)
minimal_kib=$(cut -d' ' -f3 "$work/minimal" | median)

echo "runs: $runs of each, alternating, under $("$wine" --version) on Xvfb $DISPLAY${language:+, LANGUAGE=$language}"
echo "editor times (ms):         $(cut -d' ' -f1 "$work/editor" | sort -n | tr '\n' ' ')"
echo "minimal window times (ms): $(cut -d' ' -f1 "$work/minimal" | sort -n | tr '\n' ' ')"
awk -v e="$editor_ms" -v m="$minimal_ms" \
    'BEGIN { printf "time to window, median: editor %.1f ms, minimal window %.1f ms, ratio %.2f\n", e, m, e / m }'
awk -v e="$editor_cpu" -v m="$minimal_cpu" \
    'BEGIN { printf "processor time to window, median: editor %d ms, minimal window %d ms, ratio %.2f\n", e, m, e / m }'
awk -v e="$editor_kib" -v m="$minimal_kib" \
    'BEGIN { printf "peak resident memory, median: editor %d KiB, minimal window %d KiB, ratio %.2f\n", e, m, e / m }'
