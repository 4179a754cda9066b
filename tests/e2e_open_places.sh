#!/usr/bin/env bash
# Opens a save from the open dialog's side bar, by keyboard, in a real X
# server with a window manager, as a Steam Deck player with the game on a
# microSD card would: the save is in the game's own folder
# (steamapps/common/<game>) in a Steam library that libraryfolders.vdf names
# on the card, a folder of the test's own outside the Steam folder. Ctrl+O,
# Shift+Tab twice from the name box to the side bar, the game's name typed
# to go to its place (the game's folder, after its Proton prefix, which the
# side bar knows as "steamuser"), Tab to the files, Home and Enter on the
# save. Checks that the save's values are the window's: a value typed and
# Ctrl+S write the other three as the save held them.
#
# Usage: e2e_open_places.sh path/to/kestrane4-editor
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/linux_editor.sh"

editor=$1
make_work_dir
# A home, settings and cache of the test's own: the open dialog reads and
# writes Qt's shared settings, and Steam is looked for under the data folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
unset WINEPREFIX
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
start_xserver 1024x768x24
start_window_manager

steam=$XDG_DATA_HOME/Steam
card=$work/card/SteamLibrary
game="$card/steamapps/common/Kestrane 4"
mkdir -p "$steam/steamapps" "$game" \
    "$card/steamapps/compatdata/2218750/pfx/drive_c/users/steamuser"
cat >"$steam/steamapps/libraryfolders.vdf" <<EOF
"libraryfolders"
{
	"0"
	{
		"path"		"$steam"
	}
	"1"
	{
		"path"		"$card"
		"label"		"SD card"
	}
}
EOF
cat >"$card/steamapps/appmanifest_2218750.acf" <<EOF
"AppState"
{
	"appid"		"2218750"
	"name"		"Kestrane 4"
	"installdir"		"Kestrane 4"
}
EOF
make_save "$game/slot 1.sav"

start_editor "$editor"

xdotool key ctrl+o
dialog=$(wait_for_window '^Open$') || fail "Ctrl+O showed no file dialog"
xdotool windowactivate --sync "$dialog"
sleep 0.5
xdotool key --delay 100 shift+Tab shift+Tab
sleep 0.3
xdotool type --delay 100 "Kestrane"
sleep 0.3
xdotool key Tab
# The files of the folder are listed as the system gives them: End, Home and
# Enter until the first file (the save; its copy "slot 1.sav.expected"
# comes after it) is taken and the dialog closes.
_open_the_first_file() {
    no_window '^Open$' && return 0
    xdotool key --delay 100 End Home Return
    sleep 0.3
    no_window '^Open$'
}
check "the game's place, found by its name, offers the save, which Enter opens" \
    within_10s _open_the_first_file

xdotool windowactivate --sync "$editor_window"
sleep 0.3
# The first box has the keyboard after an open.
type_over 200
xdotool key ctrl+s
expect_saved "the save in the game's folder on the card was opened and saved" 7113 200

checks_passed
