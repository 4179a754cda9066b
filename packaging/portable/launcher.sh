#!/bin/sh
# Starts the Kestrane 4 save editor from this folder, which holds the
# program with the libraries it needs; nothing needs installing. A file
# manager runs it on a double-click.
#
#   kestrane4-editor [FILE]          the editor, with FILE opened
#   kestrane4-editor --add-to-menu   an entry for this folder's editor in the
#                                    desktop's menu (a desktop file in
#                                    ~/.local/share/applications), replacing
#                                    one added before
#   kestrane4-editor --remove-from-menu
#                                    that entry removed again
#
# Nothing outside the user's home folder is written.
set -eu

# This folder, found without starting other programs (each would add to the
# editor's start-up), unless the launcher was reached through a link.
script=$0
[ -L "$script" ] && script=$(readlink -f "$script")
case $script in
*/*) here=${script%/*} ;;
*) here=. ;;
esac
app_id=io.github.kestrane4.Editor
entries=${XDG_DATA_HOME:-$HOME/.local/share}/applications
entry=$entries/$app_id.desktop
# Marks the entries this script makes, so that it removes no other.
marker=X-Kestrane4-Portable

# A desktop entry's Exec takes a path in double quotes, with " ` $ and \
# escaped by a backslash, and the entry's own escaping doubles every
# backslash again; % is doubled.
exec_quoted() {
    printf '%s' "$1" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g'
}

# A string value of a desktop entry: a backslash is doubled.
string_value() {
    printf '%s' "$1" | sed -e 's/\\/\\\\/g'
}

# sed's replacement text: \ & and the delimiter | escaped.
for_sed() {
    printf '%s' "$1" | sed -e 's/[\\&|]/\\&/g'
}

add_to_menu() {
    here=$(cd -P "$here" && pwd)
    case $here in
    *'
'*) echo "kestrane4-editor: a menu entry cannot name a folder whose name has a line break: $here" >&2
        exit 1 ;;
    esac
    exec_line="Exec=\"$(exec_quoted "$here/kestrane4-editor")\" %f"
    mkdir -p "$entries"
    temporary=$entry.new.$$
    sed -e "s|^Exec=.*|$(for_sed "$exec_line")|" \
        -e "s|^Icon=.*|Icon=$(for_sed "$(string_value "$here/$app_id.svg")")|" \
        -e "/^Terminal=/a TryExec=$(for_sed "$(string_value "$here/kestrane4-editor")")" \
        -e "\$a $marker=true" \
        "$here/share/$app_id.desktop" >"$temporary"
    chmod 644 "$temporary"
    mv -f "$temporary" "$entry"
}

remove_from_menu() {
    if [ -f "$entry" ] && grep -q "^$marker=true" "$entry"; then
        rm -f "$entry"
    fi
}

case ${1-} in
--add-to-menu)
    add_to_menu
    exit 0 ;;
--remove-from-menu)
    remove_from_menu
    exit 0 ;;
esac

# Libraries and Qt plugins come from this folder alone: a search path set
# for other programs (Steam sets one for its games) would put other
# versions before them.
unset LD_LIBRARY_PATH QT_PLUGIN_PATH
exec "$here/bin/kestrane4-editor" "$@"
