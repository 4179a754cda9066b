#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program (x86-64, Release)
# with mingw-w64 in build/windows, and packs the portable zip next to it:
# build/windows/kestrane4-editor-1.00-windows-x86_64.zip. The last line of
# the output is the path of the .exe.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset windows
cmake --build --preset windows --target kestrane4-editor
cpack --preset windows

realpath "$(cat build/windows/program-path.txt)"
