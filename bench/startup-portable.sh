#!/usr/bin/env bash
# How fast the portable Linux download shows its window, next to the .deb's
# program on the same machine: the two started alternately on one private
# Xvfb server, after one unmeasured start of each (see tests/lib/startup.sh
# for how a start is measured). The portable folder is started through its
# launcher, as a player starts it; the .deb is unpacked with dpkg-deb, its
# program taking Qt from the system as when installed.
#
#   bench/startup-portable.sh DOWNLOAD.tar.xz PACKAGE.deb [RUNS] [LANGUAGE]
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
tar -xJf "$download" -C "$work"
portable=$work/$(basename "$download" .tar.xz)/kestrane4-editor
dpkg-deb -x "$package" "$work/deb"
installed=$work/deb/usr/bin/kestrane4-editor

start_xserver 1280x1024x24
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME
start_up_setting="on Xvfb $DISPLAY${language:+, LANGUAGE=$language}"
launcher=()
[[ -n $language ]] && launcher=(env "LANGUAGE=$language")

compare_two_start_ups "$runs" portable "$editor_caption" "$portable" \
    .deb "$editor_caption" "$installed" "${launcher[@]}"
