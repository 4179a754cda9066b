#!/usr/bin/env bash
# Screenshots of the Windows program under Wine in every language it
# speaks, at 100 % (96 dots per inch), and in a few at 150 and 200 %, each
# with a value typed into every box and the check box ticked, taken in a
# private X server and a Wine prefix of their own; then one picture of all
# languages at 100 %, docs/languages-windows.png. The language is the
# system's, as a player's is: Wine runs in the language's locale (made here
# with localedef, since a host may have none installed), in a prefix made
# in that locale, which sets its user interface language, its own texts and
# the fonts of its menus; the program takes its language from that.
#
# Then the list of a save's copies (File > Restore Earlier Copy…) in English
# and the scaled languages at 100 %, and in Japanese at 200 %: the save in
# the game's folder, saved four times, so that it has four copies, the
# newest the same as the save. English at 100 % is also
# docs/screenshot-restore-windows.png.
#
# usage: scripts/screenshots-languages-windows.sh [BUILD_DIR]
#        (default: build/windows-release)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source tests/lib/wine.sh
source scripts/shoot-editor.sh

build=${1:-build/windows-release}
out=$build/screenshots/languages
values=(255 128 100 200)
languages=(en $(grep -v '^#' po/LINGUAS))
scaled=(de ja ru)  # long Latin, CJK, Cyrillic

build_windows_editor "$build"
mkdir -p "$out" docs

# ll_CC for each language: its catalog's name, or the language's own
# country; English runs in the tests' C.UTF-8.
locale_of() {
    case $1 in
    en) echo C.UTF-8 ;;
    ja) echo ja_JP.UTF-8 ;;
    ko) echo ko_KR.UTF-8 ;;
    *_*) echo "$1.UTF-8" ;;
    *) echo "$1_${1^^}.UTF-8" ;;
    esac
}
make_work_dir
export LOCPATH=$work/locales
mkdir -p "$LOCPATH"
for language in "${languages[@]}"; do
    locale=$(locale_of "$language")
    [[ $locale == C.UTF-8 ]] || localedef -i "${locale%.UTF-8}" -f UTF-8 "$LOCPATH/$locale" ||
        fail "localedef could not make $locale"
done

# No window manager, so the window is placed without a frame, the menu bar
# above its client area.
start_xserver 1280x800x24

# Each shot in a language, in a prefix of its own, at a resolution in per
# cent of 96 dots per inch, which Wine reads when its server starts.
prepare_prefix() {
    local language=$1 scale=$2
    export LC_ALL
    LC_ALL=$(locale_of "$language")
    make_wine_prefix || fail "no Wine prefix in $LC_ALL"
    # The window's font, as Windows has it: Debian's Wine does not load
    # its own Tahoma by itself, and draws Liberation Sans in its place,
    # whose Cyrillic draws wider than it measures.
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d $((scale * 96 / 100)) /f >/dev/null 2>&1
    end_wine_processes
}
shoot_once() {
    prepare_prefix "${1%-*}" "${1##*-}"
    start_process /dev/null "$wine" "$editor"
}
settings=()
for language in "${languages[@]}"; do
    settings+=("$language-100")
done
for language in "${scaled[@]}"; do
    settings+=("$language-150" "$language-200")
done
shoot_each "$out/windows" "${settings[@]}"

# One picture: the languages at 100 %, each under its name, four a row.
labelled=()
for language in "${languages[@]}"; do
    labelled+=(-label "$language" "$out/windows-$language-100.png")
done
montage "${labelled[@]}" -tile 4x -geometry +8+8 -background white -font DejaVu-Sans \
    -pointsize 14 -strip -define png:exclude-chunks=date,time docs/languages-windows.png
echo "Updated docs/languages-windows.png"

# --- the list of a save's copies ---------------------------------------------
# shoot_list LANGUAGE-SCALE OUT.png: the editor on a save, four saves (the
# last of the value saved before it), and the menu entry by the keyboard:
# F10, and the File menu's third entry, whatever the menu's and the entry's
# access keys are in the language. The picture is of the list alone.
shoot_list() {
    local setting=$1 out=$2 window list value
    prepare_prefix "${setting%-*}" "${setting##*-}"
    local save="$WINEPREFIX/drive_c/Program Files (x86)/Kestrane 4/slot 1.sav"
    mkdir -p "$(dirname "$save")"
    make_save "$save"
    start_process /dev/null "$wine" "$editor" 'C:\Program Files (x86)\Kestrane 4\slot 1.sav'
    window=$(wait_for_window "$editor_caption" 30) || fail "the editor window did not appear"
    xdotool windowfocus --sync "$window"
    sleep 0.5
    for value in 100 150 200 200; do
        type_over "$value"
        xdotool key ctrl+s
        sleep 1
    done
    xdotool key F10 Down Down Down Return
    list=$(timeout 20 bash -c "until xdotool search --onlyvisible --name . | grep -vx '$window'; do sleep 0.2; done" |
        head -n 1) || fail "$setting: the list did not appear"
    sleep 1  # drawn
    eval "$(xdotool getwindowgeometry --shell "$list")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -define png:exclude-chunks=date,time "$out"
    echo "$out: ${WIDTH}x${HEIGHT}"
    stop_process "$started_pid"
}
for setting in en-100 de-100 ja-100 ru-100 ja-200; do
    shoot_list "$setting" "$out/restore-windows-$setting.png"
done
cp "$out/restore-windows-en-100.png" docs/screenshot-restore-windows.png
echo "Updated docs/screenshot-restore-windows.png"
