# A Wine prefix of the test's own. Source tests/lib/common.sh first.
#
#   make_wine_prefix     a new prefix in a temporary folder (exported as
#                        WINEPREFIX), set up by wineboot with no display so
#                        that no window opens, its processes ended again;
#                        on failure shows wineboot's output and returns 1.
#                        At exit the prefix's processes are ended and the
#                        folder removed.
#   end_wine_processes   ends every process of the prefix and its server,
#                        and waits for that (for a restart with new settings)
#   $wine, $wineserver   the Wine to run programs with: "$wine" prog.exe
#
# Settings, read when this file is sourced:
#   WINE                 the loader (default /usr/lib/wine/wine64)
#   WINESERVER           its server (default the wineserver next to it)
#   KESTRANE_WINE_LOCALE the locale Wine runs in (default C.UTF-8), exported
#                        as LC_ALL: it sets the language of Wine's dialogs
#                        and messages and the encoding of file names on the
#                        Linux disk, which must be UTF-8 whatever the host
#                        has (a minimal system has no LANG). Must be
#                        installed; sourcing fails otherwise.
#
# The prefix asks nothing (no Mono or Gecko installers) and Wine's debug
# output is off. A GUI run starts an X server first (tests/lib/xserver.sh);
# a console run unsets DISPLAY and WAYLAND_DISPLAY.
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-$(dirname "$wine")/wineserver}

KESTRANE_WINE_LOCALE=${KESTRANE_WINE_LOCALE:-C.UTF-8}
if [[ $(LC_ALL=$KESTRANE_WINE_LOCALE locale charmap 2>/dev/null) != UTF-8 ]]; then
    echo "the locale $KESTRANE_WINE_LOCALE is not installed, or is not UTF-8" >&2
    exit 2
fi
export LC_ALL=$KESTRANE_WINE_LOCALE
unset LANGUAGE
export WINEDLLOVERRIDES=mscoree,mshtml= WINEDEBUG=-all

make_wine_prefix() {
    local log
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-wine.XXXXXX")
    export WINEPREFIX
    at_exit _remove_wine_prefix "$WINEPREFIX"
    log=$WINEPREFIX.log
    if ! env -u DISPLAY -u WAYLAND_DISPLAY "$wine" wineboot --init >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    end_wine_processes
}

end_wine_processes() {
    # -k ends the prefix's processes and its server; -w waits for the server
    # to be gone.
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}

_remove_wine_prefix() {
    WINEPREFIX=$1 "$wineserver" -k 2>/dev/null || true
    WINEPREFIX=$1 "$wineserver" -w 2>/dev/null || true
    rm -rf "$1"
}
