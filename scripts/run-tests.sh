#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test: the save
# file layer, the window on Qt's offscreen platform, and the program driven
# by keyboard in a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure
