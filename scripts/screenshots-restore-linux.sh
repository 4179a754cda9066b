#!/usr/bin/env bash
# The Linux program's list of a save's earlier copies (File > Restore
# Earlier Copy…), in English, German, Japanese and Russian at 100 %, each in
# its language's locale (dates and times as a player there sees them), with
# a window manager's frame, taken in a private X server. Each language saves
# a new save three times first, so that the list has a few copies of this
# run. Writes every shot to BUILD/screenshots/restore/linux-LANGUAGE.png
# and copies the English one to docs/screenshot-restore-linux.png for the
# README.
#
# usage: scripts/screenshots-restore-linux.sh [BUILD_DIR]      (default: build)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source scripts/shoot-editor.sh

build=${1:-build}
out=$build/screenshots/restore
languages=(en:en_US de:de_DE ja:ja_JP ru:ru_RU)

build_linux_editor "$build"
mkdir -p "$out" docs
make_work_dir

# The locales, made for the run from the system's locale sources, since a
# host may have none installed.
export LOCPATH=$work/locales
mkdir -p "$LOCPATH"
for language in "${languages[@]}"; do
    localedef -i "${language#*:}" -f UTF-8 "$LOCPATH/${language#*:}.UTF-8" ||
        fail "cannot make the locale ${language#*:}.UTF-8: run scripts/setup-debian.sh"
done

# The saves in a folder whose name reads well in the heading, the same in
# every run; made for the run and removed after it.
saves=/tmp/Kestrane\ 4
mkdir "$saves" || fail "$saves is there already: remove it, or wait for the other run to end"
at_exit rm -rf "$saves"

start_xserver 1280x1024x24
start_window_manager
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=
unset LANGUAGE LANG LC_MESSAGES

# The visible window of process $1 other than the window $2, once there is
# one.
other_window_of() {
    local id _
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            [[ $id != "$2" ]] && { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    return 1
}

for language in "${languages[@]}"; do
    code=${language%%:*}
    # A new save, and a backups folder of this language's own: only its
    # three copies in the list.
    export XDG_DATA_HOME=$work/$code/data
    make_save "$saves/slot 1.sav"
    LC_ALL=${language#*:}.UTF-8 start_process "$work/editor-$code.log" "$editor" "$save"
    pid=$started_pid
    window=$(wait_for_window "$editor_caption" 30) || fail "the editor window did not appear"
    xdotool windowactivate --sync "$window"
    sleep 0.5
    for value in 120 150 180; do
        xdotool key --delay 50 ctrl+a
        xdotool type --delay 50 "$value"
        xdotool key ctrl+s
        sleep 0.5
    done
    # The File menu by the mouse, its third entry by the keyboard: the
    # access keys are the language's own letters.
    xdotool mousemove --window "$window" 15 10 click 1
    sleep 0.5
    xdotool key Down Down Down Return
    list=$(other_window_of "$pid" "$window") || fail "$code: no list of copies"
    sleep 1
    import -window "$list" -frame -strip -define png:exclude-chunks=date,time "$out/linux-$code.png"
    echo "$out/linux-$code.png: $(identify -format '%wx%h' "$out/linux-$code.png")"
    xdotool key Escape
    stop_process "$pid"
done

cp "$out/linux-en.png" docs/screenshot-restore-linux.png
echo "Updated docs/screenshot-restore-linux.png"
