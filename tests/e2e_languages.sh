#!/usr/bin/env bash
# The program as a player starts it with LANGUAGE set and no locale at all,
# in French and in Russian: in a real X server, the open dialog is Qt's own
# in that language (Qt's catalogs are loaded) and the About box, reached by
# keyboard through the menus, is the program's own; without a display, the
# command line's help is in that language too.
#
# usage: e2e_languages.sh path/to/kestrane4-editor
lib=$(dirname "$0")/lib
source "$lib/common.sh"
source "$lib/xserver.sh"
source "$lib/linux_editor.sh"

editor=$1
start_linux_gui 800x600x24
unset LANG LC_ALL LC_MESSAGES LANGUAGE

# language, Qt's title of the open dialog, the About box's title, the
# program's words for the file in --help
cases=(
    "fr|Ouvrir|À propos de Vizad Kestrane 4 Editor|Le fichier de sauvegarde à ouvrir"
    "ru|Открыть|О программе Vizad Kestrane 4 Editor|Файл сохранения, который нужно открыть"
)

for case in "${cases[@]}"; do
    IFS='|' read -r language open_title about_title help <<<"$case"
    check "$language: --help without a display is in that language" \
        bash -c 'env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANGUAGE="$1" "$2" --help |
                 tr -s " \n" "  " | grep -qF "$3"' _ "$language" "$editor" "$help"
done

# A visible window with exactly this title. (xdotool's own search takes
# a pattern, which does not match titles in other scripts reliably.)
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]] && return 0
    done
    echo "no window titled $1" >&2
    return 1
}

no_window_titled() {
    ! window_titled "$1" 2>/dev/null
}

for case in "${cases[@]}"; do
    IFS='|' read -r language open_title about_title help <<<"$case"
    LANGUAGE=$language start_editor "$editor"

    xdotool key ctrl+o
    check "$language: Ctrl+O shows Qt's open dialog in that language ($open_title)" \
        within_10s window_titled "$open_title"
    xdotool key Escape
    check "$language: Escape closes the open dialog" within_10s no_window_titled "$open_title"

    # Help > About by keyboard, whatever the menus' access keys in the
    # language: Alt alone to the menu bar, right to Help, open it, up to
    # its last entry.
    xdotool windowactivate --sync "$editor_window"
    sleep 0.3
    xdotool key alt
    sleep 0.3
    xdotool key Right
    sleep 0.2
    xdotool key Down
    sleep 0.3
    xdotool key Up Return
    check "$language: Help > About shows the About box in that language ($about_title)" \
        within_10s window_titled "$about_title"
    xdotool key Return
    check "$language: Enter closes the About box" within_10s no_window_titled "$about_title"
    stop_process "$editor_pid"
done

checks_passed
