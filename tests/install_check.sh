#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands there: exactly
# the program, its desktop entry, its metainfo, its two icons and its licence,
# each valid and pointing at the others by the right name.
#
# usage: install_check.sh CMAKE BUILD_DIR [CONFIG]
set -euo pipefail

cmake=$1
build=$2
config=${3:-}

app_id=io.github.kestrane4.Editor
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli file; do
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
)

# Everything expected is there, and nothing else (no libraries or headers).
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ $installed != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$installed") >&2 || true
    fail "installed files differ from the expected list (< expected, > installed)"
fi

[[ -x $prefix/bin/kestrane4-editor ]] || fail "bin/kestrane4-editor is not executable"
file -b "$prefix/bin/kestrane4-editor" | grep -q ELF || fail "bin/kestrane4-editor is not a program"

png_type=$(file -b "$prefix/share/icons/hicolor/32x32/apps/$app_id.png")
[[ $png_type == "PNG image data, 32 x 32,"* ]] || fail "32x32 icon is: $png_type"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "scalable icon is not SVG"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"

# The entries name the installed program, icon and desktop file.
grep -qx 'Exec=kestrane4-editor %f' "$desktop" || fail "desktop entry does not start kestrane4-editor with the file"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not use the installed icon"
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "metainfo does not launch $app_id.desktop"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo does not give the MIT licence"

# The licence, where Debian looks for it.
copyright=$prefix/share/doc/kestrane4-editor/copyright
cmp -s "$copyright" "$(dirname "$0")/../LICENSE" || fail "share/doc/kestrane4-editor/copyright is not the LICENSE"

echo "install check passed: ${#expected[@]} files in $prefix"
