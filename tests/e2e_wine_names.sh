#!/usr/bin/env bash
# What a screen reader says the Windows program's four boxes are, under
# Wine in a real X server: each box has a name of its own, the one a user
# knows its value by. accessible_names.exe asks for them from a second
# process, as a screen reader does. Wine does not keep names set through
# the accessibility service, so what it shows comes from the labels alone.
#
# usage: e2e_wine_names.sh path/to/kestrane4-editor.exe path/to/accessible_names.exe
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/wine.sh"
source "$(dirname "$0")/lib/xserver.sh"

program=$(realpath "$1")
accessible_names=$(realpath "$2")

make_work_dir
make_wine_prefix || fail "no Wine prefix"
start_xserver 800x600x24

start_process "$work/program.log" "$wine" "$program"
wait_for_window "$editor_caption" 60 >/dev/null ||
    fail "the editor window did not appear: $(cat "$work/program.log")"

"$wine" "$accessible_names" "S. Kestrane 4" >"$work/names" 2>"$work/names.log" ||
    fail "accessible_names.exe failed: $(cat "$work/names.log")"
names=$(cat "$work/names")

# In the order of the boxes: health left and right, items, armor.
expected="Health, left
Health, right
Item Left:
Armor hits left:"
check "the boxes are named
$names
and not
$expected" test "$names" == "$expected"
check "two boxes share a name: $names" test "$(sort -u <<<"$names" | wc -l)" -eq 4

checks_passed
