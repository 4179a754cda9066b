#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test, on Linux
# (the portable download among them, in minimal Debian systems) and for
# Windows, runs each fuzzer briefly, then checks that a release made twice
# is the same to the byte. All five always run; the script fails if any
# fails.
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

# The portable Linux download, made from build/ as a release makes it, in
# minimal Debian 12 and 13 systems without Qt, on X11 and on Wayland. The
# systems are made with debootstrap the first time and kept in
# ~/.cache/kestrane4-editor/roots.
test_portable() {
    local out download status=0
    out=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-portable-test.XXXXXX")
    # The minimal systems need root: through sudo when not run as root.
    local as_root=()
    if [[ $(id -u) -ne 0 ]]; then
        as_root=(sudo)
        [[ -t 0 ]] || as_root+=(-n)
    fi
    download=$(packaging/make-portable.sh build "$out") &&
        "${as_root[@]}" tests/portable_check.sh "$download" || status=1
    rm -rf "$out"
    return "$status"
}

failed=()
test_linux || failed+=(Linux)
test_portable || failed+=("portable Linux download")
test_windows || failed+=(Windows)
test_fuzz || failed+=(fuzzers)
test_reproducible || failed+=("reproducible release")
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "Every test passed, on Linux (the portable download in Debian 12 and 13), for Windows under Wine, the fuzzers found nothing, and a release builds the same twice."
