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
start_xserver 1024x768x24

# Each shot in a language, in a prefix of its own, at a resolution in per
# cent of 96 dots per inch, which Wine reads when its server starts.
shoot_once() {
    local language=${1%-*} scale=${1##*-}
    export LC_ALL
    LC_ALL=$(locale_of "$language")
    make_wine_prefix || fail "no Wine prefix in $LC_ALL"
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d $((scale * 96 / 100)) /f >/dev/null 2>&1
    end_wine_processes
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
