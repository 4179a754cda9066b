#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: exactly
# the program, its desktop entry, its metainfo, its two icons, its licence,
# its manual page and its changelog, each valid and pointing at the others
# by the right name.
#
# usage: install_check.sh CMAKE BUILD_DIR [CONFIG]
source "$(dirname "$0")/lib/common.sh"

cmake=$1
build=$2
config=${3:-}

app_id=io.github.kestrane4.Editor
make_work_dir
prefix=$work

for tool in desktop-file-validate appstreamcli file groff dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup-debian.sh installs it)"
done

config_args=()
[[ -n $config ]] && config_args=(--config "$config")
env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" "${config_args[@]}" >/dev/null

expected=(
    bin/kestrane4-editor
    share/applications/$app_id.desktop
    share/icons/hicolor/32x32/apps/$app_id.png
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/metainfo/$app_id.metainfo.xml
    share/doc/kestrane4-editor/copyright
    share/doc/kestrane4-editor/changelog.gz
    share/man/man1/kestrane4-editor.1.gz
)

# Everything expected is there, and nothing else (no libraries or headers).
check "the installed files are the expected ones (< expected, > installed)" \
    same_list "$(printf '%s\n' "${expected[@]}")" "$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||')"

program=$prefix/bin/kestrane4-editor
check "bin/kestrane4-editor is executable" test -x "$program"
check "bin/kestrane4-editor is a program" grep -q ELF <<<"$(file -b "$program")"

png_type=$(file -b "$prefix/share/icons/hicolor/32x32/apps/$app_id.png")
check "the 32x32 icon is a 32 x 32 PNG (it is: $png_type)" \
    test "${png_type#PNG image data, 32 x 32,}" != "$png_type"
check "the scalable icon is SVG" grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
check "desktop-file-validate accepts $app_id.desktop" desktop-file-validate "$desktop"
check "appstreamcli accepts $app_id.metainfo.xml" appstreamcli validate --no-net "$metainfo"

# The entries name the installed program, icon and desktop file.
check "the desktop entry starts kestrane4-editor with the file" grep -qx 'Exec=kestrane4-editor %f' "$desktop"
check "the desktop entry uses the installed icon" grep -qx "Icon=$app_id" "$desktop"
check "the metainfo id is $app_id" grep -q "<id>$app_id</id>" "$metainfo"
check "the metainfo launches $app_id.desktop" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the metainfo gives the MIT licence" grep -q '<project_license>MIT</project_license>' "$metainfo"

# Both in every language of po/LINGUAS.
while read -r language; do
    [[ -z $language || $language == \#* ]] && continue
    check "the desktop entry has a name and a comment in $language" \
        bash -c 'grep -q "^Name\[$1\]=" "$2" && grep -q "^Comment\[$1\]=" "$2"' _ "$language" "$desktop"
    check "the metainfo has a summary and a description in $language" \
        bash -c 'grep -q "<summary xml:lang=\"$1\">" "$2" && grep -q "<p xml:lang=\"$1\">" "$2"' \
        _ "$language" "$metainfo"
done <"$sources/po/LINGUAS"

# The licence, where Debian looks for it.
check "share/doc/kestrane4-editor/copyright is the LICENSE" \
    cmp -s "$prefix/share/doc/kestrane4-editor/copyright" "$sources/LICENSE"

# The manual page and Debian's changelog, compressed as Debian wants them.
manpage=$prefix/share/man/man1/kestrane4-editor.1.gz
man_warnings() {
    local warnings
    warnings=$(gzip -dc "$manpage" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || return 1
    [[ -z $warnings ]] || { echo "$warnings" >&2; return 1; }
}
check "the manual page is a manual page of kestrane4-editor" \
    bash -c 'gzip -dc "$0" | grep -q "^\.TH KESTRANE4-EDITOR 1 "' "$manpage"
check "the manual page formats without a warning" man_warnings
changelog=$prefix/share/doc/kestrane4-editor/changelog.gz
check "the changelog is one Debian reads" \
    bash -c 'gzip -dc "$0" | dpkg-parsechangelog -l - -S Version >/dev/null' "$changelog"

checks_passed
