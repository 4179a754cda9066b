#!/usr/bin/env bash
# Installs what building, running and testing the editor need on Debian 12,
# the Windows cross-build and its tests under Wine among them, and only what
# is missing. Uses sudo when not run as root, without a password prompt when
# there is no terminal to answer it.
set -euo pipefail

packages=(
    # build; gettext checks and compiles the catalogs of the texts' translations
    cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev gettext
    # a file put in a save's place keeps its access list and extended attributes
    libacl1-dev libattr1-dev
    # the fonts the window is laid out with; Chinese, Japanese and Korean
    # letters for the windows in those languages, the Windows program's
    # under Wine among them (5 MB, where Noto CJK takes 90); Qt's own texts (the file dialog, Yes and No)
    # in the user's language
    fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei qt6-translations-l10n
    # tests: GoogleTest, a real X server driven by keyboard (Qt's offscreen
    # and X11 platform plugins come with libqt6gui6, through qt6-base-dev)
    libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils openbox
    # ACLs on the backup copies' folders, set as users set them
    acl
    # the window on a real Wayland compositor, through Qt's wayland plugin
    weston qt6-wayland
    # the Windows program: cross-compiler, GoogleTest's source to build its
    # tests with, and Wine (with its fonts, for dialogs and message boxes);
    # the locale sources its tests in French, Russian and Japanese are made from
    g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine locales
    # screenshots
    imagemagick
    # packaging and desktop integration checks, the manual page's among them
    dpkg-dev file desktop-file-utils appstream groff-base
    # releases: the zip, the Windows installer (wixl, msiinfo), signing, the
    # .deb's check, a throwaway certificate for the signing test; the
    # README as plain text for the Windows downloads, and the check of the
    # README's links
    zip xz-utils wixl msitools osslsigncode lintian openssl pandoc
    # the portable Linux download: its run paths, and the minimal Debian
    # systems its test starts it in
    patchelf debootstrap
    # sanitizers, fuzzing (ICU for the text reading's model) and benchmarks
    clang libclang-rt-14-dev libfuzzer-14-dev libicu-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# sudo drops most of the environment, so the variable goes through env.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    as_root=(sudo)
    [[ -t 0 ]] || as_root+=(-n)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
