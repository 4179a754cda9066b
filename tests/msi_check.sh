#!/usr/bin/env bash
# Builds the Windows installer from the build's program, as a release does
# (packaging/make-msi.sh), and tries it under Wine as a player would:
#
# - msiexec /i /qn installs for the current user, without administrator
#   rights: the program, README.txt and LICENSE.txt in
#   %LOCALAPPDATA%\Programs\kestrane4-editor, a Start-menu shortcut to it with
#   the icon, and an entry in Apps & features with name, version, publisher
#   and icon; the README.txt plain text that Notepad shows cleanly;
# - the installed program starts from there, opens a save named on its
#   command line and saves it, which makes a backup copy;
# - msiexec /x /qn removes every file, folder and registry value the install
#   made, while the backup copy stays.
#
# usage: msi_check.sh PROGRAM.exe MSI_VERSION_FILE
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/wine.sh"
source "$lib/readme_txt.sh"

program=$(realpath "$1")
version=$(cat "$2")
make_work_dir

# --- the installer ------------------------------------------------------------
mkdir "$work/folder"
cp "$program" "$work/folder/kestrane4-editor.exe"
make_readme_txt "$work/folder/README.txt"
cp "$sources/LICENSE" "$work/folder/LICENSE.txt"
msi=$work/kestrane4-editor.msi
"$sources/packaging/make-msi.sh" "$work/folder" "$version" "$msi" ||
    fail "make-msi.sh made no installer"
product=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
[[ $product =~ ^\{[-0-9A-F]{36}\}$ ]] || fail "the installer has no product code: '$product'"

# --- a prefix, and where the install goes in it ----------------------------------
make_wine_prefix || fail "no Wine prefix"
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_variable() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
local_app_data=$(unix_path "$(windows_variable LOCALAPPDATA)")
start_menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
[[ -d $local_app_data && -d $start_menu ]] ||
    fail "no LOCALAPPDATA ($local_app_data) or Start menu ($start_menu) in the prefix"
install_dir=$local_app_data/Programs/kestrane4-editor
shortcut="$start_menu/Kestrane 4 Save Editor.lnk"
backups=$local_app_data/kestrane4-editor/backups

# What the prefix holds before the install: afterwards only the backups may
# have been added. Wine's own files that change as programs run are left
# out.
prefix_files() {
    (cd "$WINEPREFIX/drive_c" &&
        find . -path ./windows -prune -o -path ./ProgramData -prune -o -print | LC_ALL=C sort)
}
end_wine_processes
before=$(prefix_files)

# The form Windows Installer keys a product code by in the registry.
msi_packed_code() {
    local g=${1//[\{\}-]/} packed i
    packed=$(rev <<<"${g:0:8}")$(rev <<<"${g:8:4}")$(rev <<<"${g:12:4}")
    for ((i = 16; i < 32; i += 2)); do
        packed+=${g:i+1:1}${g:i:1}
    done
    echo "$packed"
}

registry_has() { # registry_has KEY [NAME VALUE]
    local found
    found=$("$wine" reg query "$1" 2>/dev/null | tr -d '\r') || return 1
    [[ $# -eq 1 ]] && return 0
    grep -qE "^ +$2 +REG_[A-Z_]+ +$3\$" <<<"$found" ||
        { echo "$1 holds:"$'\n'"$found" >&2; return 1; }
}
# Apps & features: Wine keeps the entry of a per-user install with the
# machine's; Windows with the user's.
uninstall_key() {
    local root
    for root in HKCU HKLM; do
        registry_has "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product" &&
            { echo "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"; return 0; }
    done
    return 1
}

# --- install -------------------------------------------------------------------
status=0
env -u DISPLAY "$wine" msiexec /i "$msi" /qn >"$work/install.log" 2>&1 || status=$?
check "msiexec /i ends with status 0 (it gave $status: $(cat "$work/install.log"))" test "$status" -eq 0

installed=$(cd "$install_dir" 2>/dev/null && find . -type f | sed 's|^\./||')
check "the install puts exactly the program, README.txt and LICENSE.txt in $install_dir" \
    same_list $'kestrane4-editor.exe\nREADME.txt\nLICENSE.txt' "$installed"
check "the installed program is the one built" same_bytes "$install_dir/kestrane4-editor.exe" "$program"
check "the installed licence is the LICENSE" same_bytes "$install_dir/LICENSE.txt" "$sources/LICENSE"
check "the installed README.txt is the README as plain text" \
    same_bytes "$install_dir/README.txt" "$work/folder/README.txt"
check "the installed README.txt has no pictures, links or other markup, and reads in Notepad" \
    readme_txt_is_plain "$install_dir/README.txt"

check "the Start menu has the shortcut 'Kestrane 4 Save Editor'" test -f "$shortcut"
lnk_text=$(strings -a "$shortcut"; strings -a -el "$shortcut")
check "the shortcut starts the installed program" \
    grep -qF 'AppData\Local\Programs\kestrane4-editor\kestrane4-editor.exe' <<<"$lnk_text"
icon_windows=$(grep -o 'C:\\.*\.ico' <<<"$lnk_text" | head -n 1)
check "the shortcut has an icon" test -n "$icon_windows"
check "the shortcut's icon is the program's" \
    same_bytes "$(unix_path "$icon_windows")" "$sources/wineditor/kestrane4-editor.ico"

# Per user: the product is registered for the user, not the machine.
check "the product is installed for the current user" \
    registry_has "HKCU\\Software\\Microsoft\\Installer\\Products\\$(msi_packed_code "$product")"
arp=$(uninstall_key) || fail "Apps & features has no entry for $product"
check "Apps & features names the program" registry_has "$arp" DisplayName "Kestrane 4 Save Editor"
check "Apps & features gives the version" registry_has "$arp" DisplayVersion "$version"
check "Apps & features gives the publisher" registry_has "$arp" Publisher "Kestrane 4 save editor developers"
check "the product's icon is registered" \
    registry_has "HKCU\\Software\\Microsoft\\Installer\\Products\\$(msi_packed_code "$product")" \
    ProductIcon '.*\\editor\.ico'
check "no file type is registered" test -z "$("$wine" reg query 'HKCU\Software\Classes' /s 2>/dev/null |
    tr -d '\r' | grep -i kestrane)"

# --- the installed program starts, and makes a backup when it saves -----------
# The prefix's processes so far ran without a display; a program started
# among them would have none either.
end_wine_processes
start_xserver 800x600x24
make_save "$work/slot 1.sav"
start_process "$work/program.log" "$wine" "$install_dir/kestrane4-editor.exe" "Z:${save//\//\\}"
program_pid=$started_pid
window=$(wait_for_window "$editor_caption" 60) ||
    fail "the installed program showed no window: $(cat "$work/program.log")"
backup_made() { compgen -G "$backups/slot 1.sav *.bak" >/dev/null; }
# The save named on the command line opens once the window is there; Ctrl+S
# until the save has gone through.
for _ in $(seq 20); do
    xdotool windowfocus --sync "$window" key ctrl+s 2>/dev/null || true
    within_10s backup_made 2>/dev/null && break
done
check "saving from the installed program makes a backup copy" backup_made
backup=$(compgen -G "$backups/slot 1.sav *.bak" | head -n 1)
check "the backup copy is the save as it was" same_bytes "$backup" "$expected"
xdotool windowfocus --sync "$window" key alt+f
sleep 0.3
xdotool key e
expect_exit "$program_pid" "File > Exit ends the installed program"
end_wine_processes

# --- uninstall -------------------------------------------------------------------
status=0
env -u DISPLAY "$wine" msiexec /x "$msi" /qn >"$work/uninstall.log" 2>&1 || status=$?
if [[ $status -eq 1 && ! -s $work/uninstall.log ]]; then
    # Status 1 with nothing said came once under Wine, on a machine busy
    # with two builds, and the same uninstall then passed twice: it is not
    # one of the installer's own answers, whose failures are 1600 and up.
    # Once more, on a server started anew; what the uninstall removes is
    # checked below either way.
    end_wine_processes
    status=0
    env -u DISPLAY "$wine" msiexec /x "$msi" /qn >"$work/uninstall.log" 2>&1 || status=$?
fi
check "msiexec /x ends with status 0 (it gave $status: $(cat "$work/uninstall.log"))" test "$status" -eq 0
end_wine_processes

check "the uninstall leaves the backup copy" test -f "$backup"
# Also left: Windows Installer's own folder for the icons of what it
# installs for the user, which stays on Windows as well (the product's
# folder in it goes).
after=$(prefix_files | grep -v -e '/AppData/Local/kestrane4-editor\(/backups\(/.*\)\?\)\?$' \
                                -e '/AppData/Roaming/Microsoft/Installer$')
check "the uninstall removes every file and folder the install made" same_list "$before" "$after"
no_program_key() { ! registry_has 'HKCU\Software\kestrane4-editor'; }
no_uninstall_key() { ! uninstall_key >/dev/null; }
check "the uninstall removes the installer's registry values" no_program_key
check "the uninstall removes the entry in Apps & features" no_uninstall_key
checks_passed
