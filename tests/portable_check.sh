#!/usr/bin/env bash
# The portable Linux download, as a player of Debian 12 or 13 would meet it:
# in a minimal system with the desktop's libraries and no Qt (made once with
# debootstrap and kept, see tests/lib/debian_root.sh), the download is
# unpacked into a folder whose name has a space, and there
#
# - every ELF file in it finds every library it asks for (ldd, inside the
#   system): in the folder, or, for those packaging/portable/excludes.txt
#   leaves to the system, in the system; and none asks for a C library newer
#   than Debian 12's 2.36;
# - the launcher gives --version and --help, the help in German with Qt's
#   own words from the folder's translations;
# - the launcher adds a menu entry that desktop-file-validate accepts, in
#   the ten languages, starting this folder's editor with its icon, and
#   removes it again;
# - started by the launcher on the host's X server with a save named on its
#   command line, the editor takes a typed value and Ctrl+S writes it, with
#   its backup copy in the home folder; the same on Weston, through Qt's
#   Wayland plugin alone.
#
# The system is read-only to the editor: only the test's folder, mounted in
# it as /shared, and an empty /tmp can be written.
#
# Needs root (debootstrap, chroot, mount namespaces), and the first time
# Debian's mirror. With SHOTS=DIR set, the editor's window in Debian 13 and
# its open dialog are saved there as portable-window.png and
# portable-open.png.
#
# usage: portable_check.sh DOWNLOAD.tar.xz [SUITE...]   (default trixie bookworm)
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/xserver.sh"
source "$(dirname "$0")/lib/debian_root.sh"

[[ $(id -u) -eq 0 ]] || fail "this test needs root (debootstrap, chroot, mount namespaces)"
download=$(realpath "$1")
shift
suites=("$@")
[[ ${#suites[@]} -gt 0 ]] || suites=(trixie bookworm)
name=$(basename "$download" .tar.xz)
app_id=io.github.kestrane4.Editor

make_work_dir
shared=$work/shared
# The folder as the system in the root sees it, and as the host does.
inside="/shared/Downloads/new games/$name"
folder=$shared${inside#/shared}
mkdir -p "$shared/Downloads/new games" "$shared/home"

# --- the archive -----------------------------------------------------------------
one_folder() {
    local tops
    tops=$(tar -tJf "$download" | cut -d/ -f1 | sort -u)
    [[ $tops == "$name" ]] || { echo "top-level entries: $tops" >&2; return 1; }
}
check "the download holds one folder, $name" one_folder
owned_by_root() {
    local others
    others=$(tar -tvJf "$download" | awk '$2 != "0/0"')
    [[ -z $others ]] || { echo "$others" >&2; return 1; }
}
check "every file in the download belongs to root (0/0), whoever unpacks it" owned_by_root
tar -xJf "$download" -C "$shared/Downloads/new games"

elves=()
while IFS= read -r file; do
    [[ $(head -c 4 "$folder/$file" | od -An -c | tr -d ' ') == 177ELF ]] && elves+=("$file")
done < <(cd "$folder" && find . -type f -printf '%P\n' | LC_ALL=C sort)
check "the folder holds the program and libraries ($(( ${#elves[@]} )) ELF files)" test "${#elves[@]}" -gt 10

# The newest C library version an ELF file asks for is at most 2.36.
glibc_2_36() {
    local file newest bad=()
    for file in "${elves[@]}"; do
        newest=$(objdump -T "$folder/$file" | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1)
        [[ -z $newest || $(printf '%s\n2.36\n' "$newest" | sort -V | tail -n 1) == 2.36 ]] ||
            bad+=("$file needs $newest")
    done
    [[ ${#bad[@]} -eq 0 ]] || { printf '%s\n' "${bad[@]}" >&2; return 1; }
}
check "no file of the folder needs a C library newer than 2.36" glibc_2_36

excludes=$(grep -v -e '^#' -e '^$' "$sources/packaging/portable/excludes.txt")
left_to_system() {
    grep -qxE -f <(echo "$excludes") <<<"$1"
}

# Every ELF file's own needs, as ldd resolves them inside ROOT: in the
# folder, or left to the system and found there; and nothing not found.
libraries_found() {
    local root=$1 file needed library path bad=() listing
    listing=$(in_root "$root" "$shared" /bin/sh -c '
        cd "$1"
        shift
        for file; do echo "== $file"; ldd "$file" 2>&1; done' ldd "$inside" "${elves[@]}")
    for file in "${elves[@]}"; do
        local resolved
        resolved=$(awk -v want="== $file" '$0 == want { on = 1; next } /^== / { on = 0 } on' <<<"$listing")
        if grep -q 'not found' <<<"$resolved"; then
            bad+=("$file: $(grep 'not found' <<<"$resolved" | tr -s ' \t' ' ')")
        fi
        for needed in $(objdump -p "$folder/$file" | awk '$1 == "NEEDED" { print $2 }'); do
            path=$(awk -F ' => ' -v lib="$needed" '{ sub(/^[ \t]+/, "", $1) }
                $1 == lib { sub(/ \(0x[0-9a-f]+\)$/, "", $2); print $2 }' <<<"$resolved")
            [[ -n $path ]] && path=$(realpath -m -s -- "$path")
            [[ $needed == ld-linux* ]] && continue
            if left_to_system "$needed"; then
                [[ $path == /shared/* ]] && bad+=("$file: $needed comes from the folder, but is the system's")
            elif [[ $path != "$inside/lib/"* ]]; then
                bad+=("$file: $needed is not taken from the folder's lib/ (found: ${path:-nothing})")
            fi
        done
    done
    [[ ${#bad[@]} -eq 0 ]] || { printf '%s\n' "${bad[@]}" >&2; return 1; }
}

# run_in ROOT CMD...: CMD in the root with a player's environment and
# nothing of the host's: the home folder in the test's folder, no locale.
run_in() {
    local root=$1
    shift
    in_root "$root" "$shared" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/shared/home USER=deck \
        "${run_env[@]}" "$@"
}

launcher=$inside/kestrane4-editor

# --- the menu entry -----------------------------------------------------------------
entry=$shared/home/.local/share/applications/$app_id.desktop
entry_is_sound() {
    local language value
    desktop-file-validate "$entry" >&2 || return 1
    for language in $(grep -v '^#' "$sources/po/LINGUAS"); do
        value=$(sed -n "s/^Name\[$language\]=//p" "$entry")
        [[ -n $value ]] || { echo "no Name[$language]" >&2; return 1; }
    done
    grep -qxF "Exec=\"$launcher\" %f" "$entry" || { grep '^Exec' "$entry" >&2; return 1; }
    grep -qxF "Icon=$inside/$app_id.svg" "$entry" || { grep '^Icon' "$entry" >&2; return 1; }
    test -f "$folder/$app_id.svg"
}

# --- Weston -------------------------------------------------------------------------
cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
locking=false
[input-method]
path=/bin/true
EOF
runtime=$shared/runtime
mkdir -m 0700 "$runtime"

weston_window() {
    local id
    id=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && echo "$id"
}

# Steam with a Proton prefix on internal storage and one on an SD card,
# where the Steam Deck has them, for the open dialog's picture.
steam=$shared/home/.local/share/Steam/steamapps
card=$shared/media/mmcblk0p1/steamapps
mkdir -p "$steam/compatdata/2000001/pfx/drive_c/users/steamuser/Documents" \
    "$card/compatdata/2000002/pfx/drive_c/users/steamuser/Documents"
printf '"AppState"\n{\n\t"appid"\t\t"2000001"\n\t"name"\t\t"Kestrane 4"\n}\n' \
    >"$steam/appmanifest_2000001.acf"
printf '"AppState"\n{\n\t"appid"\t\t"2000002"\n\t"name"\t\t"Kestrane 4 on the card"\n}\n' \
    >"$card/appmanifest_2000002.acf"
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"/shared/home/.local/share/Steam"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"/shared/media/mmcblk0p1"\n\t}\n}\n' \
    >"$steam/libraryfolders.vdf"

start_xserver 800x600x24
start_window_manager

for suite in "${suites[@]}"; do
    root=$(debian_root "$suite") || fail "no minimal Debian $suite could be made"
    run_env=()
    check "in Debian $suite, every file of the folder finds its libraries" libraries_found "$root"

    run_env=()
    version=$(run_in "$root" "$launcher" --version 2>&1) ||
        fail "in Debian $suite, --version failed: $version"
    check "in Debian $suite, the launcher gives the version ($version)" \
        grep -qE '^Kestrane 4 Editor [0-9]+\.[0-9]+$' <<<"$version"
    run_env=(LANGUAGE=de)
    help=$(run_in "$root" "$launcher" --help 2>&1) ||
        fail "in Debian $suite, --help failed: $help"
    # "Displays help on commandline options." is Qt's own text, from
    # qtbase_de.qm in the folder.
    check "in Debian $suite, --help in German has Qt's words from the folder's catalog" \
        grep -qF 'Zeigt Hilfe zu den Kommandozeilenoptionen an.' <<<"$help"

    run_env=()
    before=$(cd "$shared" && find . -type f | LC_ALL=C sort)
    run_in "$root" "$launcher" --add-to-menu || fail "in Debian $suite, --add-to-menu failed"
    check "in Debian $suite, the menu entry is valid and starts this folder's editor" entry_is_sound
    made=$(cd "$shared" && find . -type f | LC_ALL=C sort | comm -13 <(echo "$before") -)
    check "in Debian $suite, the menu entry is the one file written ($made)" \
        test "$made" = "./home/.local/share/applications/$app_id.desktop"
    run_in "$root" "$inside/remove-from-menu.sh" || fail "in Debian $suite, remove-from-menu failed"
    check "in Debian $suite, remove-from-menu removes the menu entry" test ! -e "$entry"

    # X11: the save on the command line, a value typed, Ctrl+S. The window
    # is the one of the editor started here, found by its process: the
    # editor runs below the launcher, chroot and the namespace's unshare.
    make_save "$shared/home/slot $suite.sav"
    run_env=(DISPLAY="$DISPLAY")
    start_process "$work/editor-$suite-x11.log" run_in "$root" "$launcher" "/shared/home/slot $suite.sav"
    editor_pid=$started_pid
    window=$(wait_for_window_of "$editor_pid" "$editor_caption" 30) ||
        fail "in Debian $suite, the editor's window did not appear on X11: $(cat "$work/editor-$suite-x11.log")"
    focus_window "$window" || fail "in Debian $suite, the editor's window did not get the keyboard on X11"
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "9"
    xdotool key ctrl+s
    expect_saved "in Debian $suite on X11, Ctrl+S writes the typed value" 7113 9
    backups=$(find "$shared/home/.local/share/kestrane4-editor/backups" -type f 2>/dev/null | wc -l)
    check "in Debian $suite, the backup copy is in the home folder's data" test "$backups" -ge 1
    if [[ -n ${SHOTS:-} && $suite == trixie ]]; then
        import -window "$window" "$SHOTS/portable-window.png"
        xdotool key ctrl+o
        dialog=$(wait_for_window '^Open$') || fail "Ctrl+O showed no file dialog"
        sleep 1
        import -window "$dialog" "$SHOTS/portable-open.png"
        xdotool key Escape
    fi
    # Every process of it ended, the editor's too, and its window gone
    # before the next one is looked for.
    stop_process_tree "$editor_pid"
    check "in Debian $suite, the editor's window on X11 is gone once it is stopped" \
        within_10s window_gone "$window"

    # Wayland: Weston on the X server, the editor on Qt's Wayland plugin
    # alone; Weston gives the new window the keyboard.
    socket=kestrane4-$suite
    start_process "$work/weston-$suite.log" env XDG_RUNTIME_DIR="$runtime" weston \
        --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --socket="$socket" \
        --width=640 --height=480
    weston_pid=$started_pid
    within_10s test -S "$runtime/$socket" || fail "Weston did not start: $(tail -n 5 "$work/weston-$suite.log")"
    weston_id=$(within_10s weston_window) || fail "Weston's output window did not appear"
    make_save "$shared/home/slot $suite wayland.sav"
    run_env=(XDG_RUNTIME_DIR=/shared/runtime WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
             WAYLAND_DEBUG=client)
    log=$work/editor-$suite-wayland.log
    start_process "$log" run_in "$root" "$launcher" "/shared/home/slot $suite wayland.sav"
    editor_pid=$started_pid
    within_10s grep -q 'ack_configure' "$log" ||
        fail "in Debian $suite, the editor's window did not appear on Weston: $(grep -v '^\[' "$log" | tail -n 5)"
    # Weston's output window has the X server's keyboard, and Weston gives
    # it to the editor's window (wl_keyboard@7.enter, or #7 from
    # libwayland 1.23 on).
    xdotool windowfocus --sync "$weston_id"
    within_10s grep -qE 'wl_keyboard[@#][0-9]+\.enter\(' "$log" ||
        fail "in Debian $suite, Weston gave the editor's window no keyboard: $(grep -v '^\[' "$log" | tail -n 5)"
    xdotool key --delay 50 ctrl+a
    xdotool type --delay 50 "7"
    xdotool key ctrl+s
    expect_saved "in Debian $suite on Wayland, Ctrl+S writes the typed value" 7113 7
    stop_process_tree "$editor_pid"
    stop_process "$weston_pid"
done

checks_passed
