#!/usr/bin/env bash
# Runs a Windows console program (a test) under Wine in a prefix of its own,
# made for this run and deleted after it, and returns the program's exit
# status. The new prefix asks nothing (no Mono or Gecko installers), Wine's
# debug output is off, and no display is used, so nothing opens on the
# desktop of whoever runs the tests. Ends what it started: the prefix's
# wineserver, and with it every Windows process of the run.
#
# usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# WINE (default /usr/lib/wine/wine64) and WINESERVER (default the wineserver
# next to it) choose the Wine; everything else comes from the environment.
set -euo pipefail

wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-wine.XXXXXX")
export WINEPREFIX WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

cleanup() {
    # -k ends the prefix's processes and its server; -w waits for the server
    # to be gone before its files are deleted.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Make the prefix first, so that the program's own output is not mixed with
# Wine's set-up messages; they are shown only when the set-up fails.
if ! "$wine" wineboot --init >"$WINEPREFIX.log" 2>&1; then
    cat "$WINEPREFIX.log" >&2
    rm -f "$WINEPREFIX.log"
    echo "wine-run.sh: could not make a Wine prefix with $wine" >&2
    exit 125
fi
rm -f "$WINEPREFIX.log"
echo "wine-run.sh: new Wine prefix made in ${SECONDS} s"

status=0
"$wine" "$@" || status=$?
exit "$status"
