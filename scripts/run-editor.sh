#!/usr/bin/env bash
# Sets up what is missing, builds the editor and starts it, with the save
# named on the command line, if any, opened.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build -G Ninja
cmake --build build --target kestrane4-editor

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No display to show a window on: the editor is built at build/editor/kestrane4-editor." >&2
    echo "Start it from a desktop session, or over ssh -X." >&2
    exit 1
fi
exec build/editor/kestrane4-editor "$@"
