#!/usr/bin/env bash
# How fast the editor shows its window, and how much memory it holds then,
# next to a minimal Qt Widgets window with a menu bar (minimal_window).
#
#   bench/startup.sh [BUILD_DIR] [RUNS] [LANGUAGE]
#
# BUILD_DIR is a build of the bench preset (default build/presets/bench:
# cmake --workflow --preset bench makes it); RUNS is how often each program
# is started (default 15, at least 10); LANGUAGE, a language of po/LINGUAS
# such as de, is set as LANGUAGE for both (default: none, English). The two
# are started alternately on one private Xvfb server, after one unmeasured
# start of each. For each start, the time runs from just before the program
# is launched until its window is mapped (polled with xdotool); the peak
# resident memory is the process's VmHWM half a second after that, just
# before it is stopped. Prints the median of each and the editor's ratio to
# the minimal window.
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source tests/lib/startup.sh

build=${1:-build/presets/bench}
runs=${2:-15}
language=${3:-}
editor=$build/editor/kestrane4-editor
minimal=$build/bench/minimal_window
start_up_prerequisites "$runs" "cmake --workflow --preset bench" "$editor" "$minimal"

start_xserver 1280x1024x24
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME

launcher=()
if [[ -n $language ]]; then
    launcher=(env "LANGUAGE=$language")
    start_up_setting="on Xvfb $DISPLAY, LANGUAGE=$language"
fi
compare_start_up "$runs" "$editor" "$minimal" "${launcher[@]}"
