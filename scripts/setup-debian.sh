#!/usr/bin/env bash
# Installs what building, running and testing the editor need on Debian 12,
# and only what is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev
    # the fonts the window is laid out with
    fonts-dejavu-core fonts-dejavu-extra
    # tests: GoogleTest, Qt's platform plugins, a real X server driven by keyboard
    libgtest-dev libgmock-dev qt6-qpa-plugins xvfb xauth xdotool x11-utils openbox
    # screenshots
    imagemagick
    # packaging and desktop integration checks
    dpkg-dev file desktop-file-utils appstream
    # sanitizers, fuzzing and benchmarks
    clang libclang-rt-14-dev libfuzzer-14-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
