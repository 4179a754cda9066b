#!/usr/bin/env bash
# The Linux program's window in English and in every language of po/LINGUAS,
# each with a value typed into every box and the check box ticked, taken in
# a private X server at 100 % and 200 %. Writes every shot to
# BUILD/screenshots/languages/ and puts the 100 % ones together, each under
# its language's name, in docs/languages-linux.png for the README.
#
# usage: scripts/screenshots-languages-linux.sh [BUILD_DIR]      (default: build)
cd "$(dirname "$0")/.."
source tests/lib/common.sh
source tests/lib/xserver.sh
source scripts/shoot-editor.sh

build=${1:-build}
out=$build/screenshots/languages
values=(255 128 100 200)

command -v montage >/dev/null || fail "montage is missing: run scripts/setup-debian.sh"
build_linux_editor "$build"
mkdir -p "$out" docs

# No window manager, so the window is placed at 0,0 without a frame and focus
# is given by hand. No locale but the one LANGUAGE names, as on a machine
# set to that language.
start_xserver 1280x1024x24
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=
unset LC_ALL LC_MESSAGES LANG

# Each shot in a language ("en" for English) and at a scale in per cent:
# "de@200".
shoot_once() {
    LANGUAGE=${1%@*} QT_SCALE_FACTOR=$(awk "BEGIN { print ${1#*@} / 100 }") \
        start_process /dev/null "$editor"
}

languages=(en)
while read -r language; do
    [[ -z $language || $language == \#* ]] && continue
    languages+=("$language")
done <po/LINGUAS

for scale in 100 200; do
    shoot_each "$out/linux" "${languages[@]/%/@$scale}"
done

# One picture, four shots a row, each named in English and by its code (the
# names in their own scripts would need a font with every script for
# ImageMagick to draw them).
name_of() {
    case $1 in
    en) echo "English (en)" ;;
    zh_CN) echo "Chinese, Simplified (zh_CN)" ;;
    ru) echo "Russian (ru)" ;;
    es) echo "Spanish (es)" ;;
    pt_BR) echo "Portuguese, Brazil (pt_BR)" ;;
    de) echo "German (de)" ;;
    fr) echo "French (fr)" ;;
    ja) echo "Japanese (ja)" ;;
    pl) echo "Polish (pl)" ;;
    ko) echo "Korean (ko)" ;;
    tr) echo "Turkish (tr)" ;;
    *) echo "$1" ;;
    esac
}
tiles=()
for language in "${languages[@]}"; do
    tiles+=(-label "$(name_of "$language")" "$out/linux-$language@100.png")
done
montage "${tiles[@]}" -tile 4x -geometry +12+10 -background '#e8e8e8' \
    -font DejaVu-Sans -pointsize 13 -strip -define png:exclude-chunks=date,time \
    docs/languages-linux.png
echo "Updated docs/languages-linux.png"
