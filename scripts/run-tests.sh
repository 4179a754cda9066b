#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test, on Linux
# and for Windows, runs each fuzzer briefly, then checks that a release made
# twice is the same to the byte. All four always run; the script fails if
# any fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

# Linux, in build/: the save file layer, the window on Qt's offscreen
# platform, the install, and the program driven by keyboard in a real X
# server.
test_linux() {
    cmake -S . -B build -G Ninja -DBUILD_TESTING=ON &&
    cmake --build build &&
    ctest --test-dir build --output-on-failure --no-tests=error
}

# Windows, cross-built with mingw-w64 in build/windows: the save file layer
# (every case listed) and the Windows program driven by keyboard, under Wine.
test_windows() {
    cmake --preset windows &&
    cmake --build --preset windows &&
    ctest --preset windows
}

# The fuzzers, built with clang and the sanitizers in build/presets/fuzz,
# each for 20 seconds from its seeds in fuzz/corpus/: one that finds a fault,
# or cannot get past its first input, fails the run.
test_fuzz() {
    cmake --preset fuzz -DKESTRANE_FUZZ_SECONDS=20 &&
    cmake --build --preset fuzz &&
    ctest --preset fuzz
}

# A release made twice from the committed HEAD, in two fresh clones, must
# come out the same to the byte.
test_reproducible() {
    scripts/check-reproducible.sh
}

failed=()
test_linux || failed+=(Linux)
test_windows || failed+=(Windows)
test_fuzz || failed+=(fuzzers)
test_reproducible || failed+=("reproducible release")
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "Every test passed, on Linux and for Windows under Wine, the fuzzers found nothing, and a release builds the same twice."
