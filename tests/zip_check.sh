#!/usr/bin/env bash
# Packs the Windows build's portable zip into a fresh folder and checks what
# is in it: exactly the program, the README and the licence, in one folder
# named after the package; the program a stripped x86-64 Windows program that
# needs no DLL besides those Windows ships, so it starts wherever it is
# unpacked.
#
# usage: zip_check.sh CMAKE CPACK OBJDUMP BUILD_DIR
set -euo pipefail

cmake=$1
cpack=$2
objdump=$3
build=$4
sources=$(dirname "$0")/..

name=kestrane4-editor-1.00-windows-x86_64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack made no zip: $(cat "$work/cpack.log")"
zip=$work/$name.zip
[[ -f $zip ]] || fail "no $name.zip; cpack made: $(ls "$work")"

# Everything expected is there, and nothing else.
expected=("$name/LICENSE.txt" "$name/README.txt" "$name/kestrane4-editor.exe")
packed=$("$cmake" -E tar tf "$zip" | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ $packed != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$packed") >&2 || true
    fail "the zip's files differ from the expected list (< expected, > packed)"
fi

mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip")
folder=$work/unpacked/$name
cmp -s "$folder/README.txt" "$sources/README.md" || fail "README.txt is not the README"
cmp -s "$folder/LICENSE.txt" "$sources/LICENSE" || fail "LICENSE.txt is not the LICENSE"

program=$folder/kestrane4-editor.exe
type=$(file -b "$program")
[[ $type == "PE32+ executable (GUI) x86-64"* ]] || fail "kestrane4-editor.exe is: $type"
[[ $type == *stripped* ]] || fail "kestrane4-editor.exe is not stripped: $type"

# DLLs that come with every Windows since 7. A DLL of the compiler's own
# (libstdc++, libgcc, libwinpthread) would have to ship next to the program.
windows_dlls=(advapi32 comctl32 comdlg32 dwmapi gdi32 kernel32 msvcrt ole32 oleaut32
              shell32 shlwapi user32 uxtheme version)
while read -r dll; do
    base=${dll,,}
    [[ " ${windows_dlls[*]} " == *" ${base%.dll} "* ]] ||
        fail "kestrane4-editor.exe needs $dll, which Windows does not ship (or add it to the list here)"
done < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')

echo "zip check passed: ${#expected[@]} files in $name.zip"
