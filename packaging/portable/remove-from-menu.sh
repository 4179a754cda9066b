#!/bin/sh
# Removes the menu entry that add-to-menu made.
exec "$(dirname "$(readlink -f "$0")")/kestrane4-editor" --remove-from-menu
