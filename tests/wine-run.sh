#!/usr/bin/env bash
# Runs a Windows console program (a test) under Wine in a prefix of its own,
# made for this run and deleted after it, and returns the program's exit
# status. No display is used, so nothing opens on the desktop of whoever runs
# the tests. Ends what it started: the prefix's wineserver, and with it every
# Windows process of the run.
#
# usage: wine-run.sh [--x-server[=WIDTHxHEIGHTxDEPTH]] PROGRAM.exe [ARGUMENTS...]
#
# With --x-server, a program that makes windows gets an X server of its own
# (tests/lib/xserver.sh), started after the prefix is made; its screen is
# the size given, or xserver.sh's.
#
# WINE, WINESERVER and KESTRANE_WINE_LOCALE choose the Wine and its locale
# (tests/lib/wine.sh); everything else comes from the environment.
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/wine.sh"
unset DISPLAY WAYLAND_DISPLAY
x_server=false
screen=
if [[ ${1-} == --x-server || ${1-} == --x-server=* ]]; then
    x_server=true
    [[ $1 == --x-server=* ]] && screen=${1#--x-server=}
    shift
fi

# Make the prefix first, so that the program's own output is not mixed with
# Wine's set-up messages; they are shown only when the set-up fails.
if ! make_wine_prefix; then
    echo "wine-run.sh: could not make a Wine prefix with $wine" >&2
    exit 125
fi
echo "wine-run.sh: new Wine prefix made in ${SECONDS} s"
if $x_server; then
    source "$lib/xserver.sh"
    start_xserver "$screen"
fi

status=0
"$wine" "$@" || status=$?
exit "$status"
