#!/bin/sh
# Adds the editor in this folder to the desktop's menu (Games). Double-click
# it; the entry can be removed again with remove-from-menu.
exec "$(dirname "$(readlink -f "$0")")/kestrane4-editor" --add-to-menu
