#!/usr/bin/env bash
# How fast the portable Linux download shows its window, next to the .deb's
# program on the same machine: the two started alternately on one private
# Xvfb server, after one unmeasured start of each (see tests/lib/startup.sh
# for how a start is measured). The portable folder is started through its
# launcher, as a player starts it; the .deb is unpacked with dpkg-deb, its
# program taking Qt from the system as when installed.
#
#   bench/startup-portable.sh DOWNLOAD.tar.gz PACKAGE.deb [RUNS] [LANGUAGE]
#
# RUNS is how often each is started (default 21, at least 10); LANGUAGE, a
# language of po/LINGUAS such as de, is set as LANGUAGE for both.
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source tests/lib/startup.sh

download=$(realpath "$1")
package=$(realpath "$2")
runs=${3:-21}
language=${4:-}
start_up_prerequisites "$runs" "scripts/release.sh makes both" "$download" "$package"

make_work_dir
tar -xzf "$download" -C "$work"
portable=$work/$(basename "$download" .tar.gz)/kestrane4-editor
dpkg-deb -x "$package" "$work/deb"
installed=$work/deb/usr/bin/kestrane4-editor

start_xserver 1280x1024x24
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME
launcher=()
[[ -n $language ]] && launcher=(env "LANGUAGE=$language")

_measure "$editor_caption" "${launcher[@]}" "$portable" >/dev/null
_measure "$editor_caption" "${launcher[@]}" "$installed" >/dev/null
: >"$work/portable"
: >"$work/installed"
for i in $(seq "$runs"); do
    _measure "$editor_caption" "${launcher[@]}" "$portable" >>"$work/portable"
    _measure "$editor_caption" "${launcher[@]}" "$installed" >>"$work/installed"
    printf '\r%d/%d' "$i" "$runs" >&2
done
printf '\n' >&2

echo "runs: $runs of each, alternating, on Xvfb $DISPLAY${language:+, LANGUAGE=$language}"
echo "portable times (ms): $(cut -d' ' -f1 "$work/portable" | sort -n | tr '\n' ' ')"
echo ".deb times (ms):     $(cut -d' ' -f1 "$work/installed" | sort -n | tr '\n' ' ')"
awk -v p="$(cut -d' ' -f1 "$work/portable" | _median)" -v d="$(cut -d' ' -f1 "$work/installed" | _median)" \
    'BEGIN { printf "time to window, median: portable %.1f ms, .deb %.1f ms, ratio %.2f\n", p, d, p / d }'
awk -v p="$(cut -d' ' -f2 "$work/portable" | _median)" -v d="$(cut -d' ' -f2 "$work/installed" | _median)" \
    'BEGIN { printf "peak resident memory, median: portable %d KiB, .deb %d KiB, ratio %.2f\n", p, d, p / d }'
