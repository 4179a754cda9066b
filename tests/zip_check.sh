#!/usr/bin/env bash
# Packs the Windows build's portable zip into a fresh folder and checks what
# is in it: exactly the program, the README and the licence, in one folder
# named after the package; the README as plain text that Notepad shows
# cleanly; the program a stripped x86-64 Windows program that needs no DLL
# besides those Windows ships, so it starts wherever it is unpacked.
#
# usage: zip_check.sh CMAKE CPACK OBJDUMP BUILD_DIR
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/readme_txt.sh"

cmake=$1
cpack=$2
objdump=$3
build=$4

name=kestrane4-editor-1.00-windows-x86_64
make_work_dir

"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack made no zip: $(cat "$work/cpack.log")"
zip=$work/$name.zip
[[ -f $zip ]] || fail "no $name.zip; cpack made: $(ls "$work")"

# Everything expected is there, and nothing else.
expected=("$name/LICENSE.txt" "$name/README.txt" "$name/kestrane4-editor.exe")
check "the zip holds exactly ${expected[*]} (< expected, > packed)" \
    same_list "$(printf '%s\n' "${expected[@]}")" "$("$cmake" -E tar tf "$zip")"

mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip")
folder=$work/unpacked/$name
make_readme_txt "$work/README.txt"
check "README.txt is the README as plain text, made by packaging/readme-txt.sh" \
    same_bytes "$folder/README.txt" "$work/README.txt"
check "README.txt has no pictures, links or other markup, and reads in Notepad" \
    readme_txt_is_plain "$folder/README.txt"
check "LICENSE.txt is the LICENSE" cmp -s "$folder/LICENSE.txt" "$sources/LICENSE"

program=$folder/kestrane4-editor.exe
type=$(file -b "$program")
check "kestrane4-editor.exe is an x86-64 Windows GUI program (it is: $type)" \
    test "${type#PE32+ executable (GUI) x86-64}" != "$type"
check "kestrane4-editor.exe is stripped (it is: $type)" test "${type%stripped*}" != "$type"
# Every catalog is inside, and the program within 500 KiB: the release is
# 492 KiB (503,808 bytes) with putting copies back and its checks, its list
# dialog and its texts in ten languages, the catalogs' English stored once;
# this build, with the pseudo-language, is at the cap. The texts only the
# Linux program shows are left out. A change that needs more says why, here.
size=$(stat -c %s "$program")
check "kestrane4-editor.exe is at most 500 KiB (it is $size bytes)" test "$size" -le $((500 * 1024))

# DLLs that come with every Windows since 7. A DLL of the compiler's own
# (libstdc++, libgcc, libwinpthread) would have to ship next to the program.
windows_dlls=(advapi32 comctl32 comdlg32 dwmapi gdi32 kernel32 msvcrt ole32 oleaut32
              shell32 shlwapi user32 uxtheme version)
ships_with_windows() {
    local base=${1,,}
    [[ " ${windows_dlls[*]} " == *" ${base%.dll} "* ]]
}
while read -r dll; do
    check "kestrane4-editor.exe needs only DLLs that Windows ships, but needs $dll (or add it to the list here)" \
        ships_with_windows "$dll"
done < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')

checks_passed
