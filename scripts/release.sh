#!/usr/bin/env bash
# Makes every download of a release in dist/, from the committed tree (HEAD)
# and not from the working tree:
#
#   kestrane4-editor-VERSION-windows-x86_64.zip   the Windows program, portable
#   kestrane4-editor-VERSION-windows-x86_64.msi   the same, as an installer
#   kestrane4-editor_VERSION_amd64.deb            the Linux program for Debian
#   kestrane4-editor-VERSION-linux-x86_64.tar.xz  the Linux program, portable
#   kestrane4-editor-VERSION.tar.gz               the source
#   SHA256SUMS                                    for sha256sum -c
#
# The same commit gives the same files to the byte, whoever builds it,
# wherever, whenever, with whatever umask or time zone: every time stamp is
# the time of the commit (SOURCE_DATE_EPOCH), files are listed in a fixed
# order with fixed permissions, and the build folders stay out of the
# programs. scripts/check-reproducible.sh checks that.
#
# Signing (Windows): with SIGN_PKCS12 (a .p12 file holding the certificate
# and its key) and SIGN_PASSWORD_FILE (a file holding its password) set, the
# .exe is signed before it goes into the zip and the MSI, and the MSI too,
# with osslsigncode and SHA-256. SIGN_TIMESTAMP_URL adds a time stamp from
# that server. Without them the release is unsigned, and says so. The three
# go to the signing step alone: they are taken out of the environment before
# anything else runs, so that the set-up, CMake, the compilers, cpack and
# lintian never see them.
#
# Installs what is missing first. The last line of the output is the path of
# dist/.
set -euo pipefail

# Kept in variables of this script alone, not exported.
sign_pkcs12=${SIGN_PKCS12:-}
sign_password_file=${SIGN_PASSWORD_FILE:-}
sign_timestamp_url=${SIGN_TIMESTAMP_URL:-}
unset SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL

cd "$(dirname "$0")/.."
root=$PWD

scripts/setup-debian.sh

# Nothing of the builder's own setting reaches the files.
umask 022
export TZ=UTC LC_ALL=C.UTF-8
unset CFLAGS CXXFLAGS LDFLAGS CPPFLAGS MAKEFLAGS DESTDIR

say() { echo "release.sh: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

commit=$(git rev-parse --verify HEAD^{commit})
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
    say "the working tree has changes that are not committed; the release is made of commit $commit without them"
fi

signing=no
if [[ -n $sign_pkcs12 || -n $sign_password_file ]]; then
    [[ -f $sign_pkcs12 ]] || fail "SIGN_PKCS12 names no file: '$sign_pkcs12'"
    [[ -f $sign_password_file ]] || fail "SIGN_PASSWORD_FILE names no file: '$sign_password_file'"
    signing=yes
fi

# sign FILE DESCRIPTION: the one step that is given the key.
sign() {
    SIGN_PKCS12=$sign_pkcs12 SIGN_PASSWORD_FILE=$sign_password_file \
        SIGN_TIMESTAMP_URL=$sign_timestamp_url "$src/packaging/sign-windows.sh" "$1" "$2" >&2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src

# The committed tree; its files carry the commit's time.
mkdir "$src"
git archive --format=tar "$commit" | tar -x -C "$src"

# --- Windows: the program, cross-built --------------------------------------
# The windows-release presets (CMakePresets.json), in the committed tree's
# build/windows-release.
say "building the Windows program"
windows=$src/build/windows-release
cmake -S "$src" --preset windows-release >"$work/windows.log" 2>&1 ||
    { cat "$work/windows.log" >&2; fail "the Windows build could not be configured"; }
(cd "$src" && cmake --build --preset windows-release) >>"$work/windows.log" 2>&1 ||
    { cat "$work/windows.log" >&2; fail "the Windows program did not build"; }

# The version and the names of the downloads, as the build knows them.
version=$(cat "$windows/release-version.txt")
name=kestrane4-editor-$version
win_name=$name-windows-x86_64

# The files are gathered here and take the place of dist/ once all are made,
# so that a release that fails leaves no half-filled dist/.
dist=$work/dist
mkdir "$dist"

# --- The zip ------------------------------------------------------------------
# One folder with the program, the README and the licence, named so that
# Windows opens them in a text editor; the README as plain text, which says
# whether the download is signed. Entries in a fixed order, with fixed
# permissions, the commit's time in UTC and no extra fields.
stage=$work/stage/$win_name
mkdir -p "$stage"
cp "$(cat "$windows/program-path.txt")" "$stage/kestrane4-editor.exe"
"$src/packaging/readme-txt.sh" "$src/README.md" "$stage/README.txt" "$signing" ||
    fail "README.txt could not be made"
cp "$src/LICENSE" "$stage/LICENSE.txt"
if [[ $signing == yes ]]; then
    sign "$stage/kestrane4-editor.exe" "Kestrane 4 Editor"
else
    say "no SIGN_PKCS12 and SIGN_PASSWORD_FILE given: the Windows program and installer are not signed"
fi
chmod 644 "$stage"/*
chmod 755 "$stage" "$stage/kestrane4-editor.exe"
touch -d "@$SOURCE_DATE_EPOCH" "$stage" "$stage"/*
(cd "$work/stage" &&
    printf '%s\n' "$win_name"/* | LC_ALL=C sort |
    zip -X -D -9 -q -@ "$dist/$win_name.zip")

# --- The MSI ------------------------------------------------------------------
say "building the installer"
msi=$dist/$win_name.msi
"$src/packaging/make-msi.sh" "$stage" "$(cat "$windows/release-msi-version.txt")" \
    "$msi" "$commit $signing"
if [[ $signing == yes ]]; then
    sign "$msi" "Kestrane 4 Editor installer"
fi

# --- The .deb -----------------------------------------------------------------
say "building the Linux program and its package"
# Hardened as Debian builds its packages.
hardening="-D_FORTIFY_SOURCE=2 -fstack-protector-strong"
cmake -S "$src" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DKESTRANE_PSEUDO_LANGUAGE=OFF \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$src=. -ffile-prefix-map=$work/linux=build $hardening" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro -Wl,-z,now" \
    >"$work/linux.log" 2>&1 ||
    { cat "$work/linux.log" >&2; fail "the Linux build could not be configured"; }
cmake --build "$work/linux" >>"$work/linux.log" 2>&1 ||
    { cat "$work/linux.log" >&2; fail "the Linux program did not build"; }
(cd "$work/linux" && cpack -G DEB -B "$work/deb") >>"$work/linux.log" 2>&1 ||
    { cat "$work/linux.log" >&2; fail "cpack could not make the .deb"; }
debs=("$work/deb"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
cp "${debs[0]}" "$dist/"
# Debian's own checks of a package: no error may be left.
say "checking the .deb with lintian"
lintian --fail-on error "${debs[0]}" 2>&1 | { grep -v "^running with root privileges" >&2 || true; } ||
    fail "lintian finds errors in $(basename "${debs[0]}")"

# --- The portable Linux download ----------------------------------------------
# The same Linux program, with the libraries and Qt plugins it needs, in one
# folder to unpack and start on any Linux desktop, a Steam Deck among them.
say "packing the portable Linux download"
"$src/packaging/make-portable.sh" "$work/linux" "$dist" >/dev/null ||
    fail "the portable Linux download could not be made"

# --- The source ---------------------------------------------------------------
# git archive gives every member the commit's time; the permissions are set
# here rather than by the builder's git configuration, and gzip leaves out
# its own name and time stamp.
git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" |
    gzip -9n >"$dist/$name.tar.gz"

# --- Checksums ------------------------------------------------------------------
(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' |
    LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
touch -d "@$SOURCE_DATE_EPOCH" "$dist"/*

cat "$dist/SHA256SUMS" >&2
rm -rf "$root/dist"
mv "$dist" "$root/dist"
echo "$root/dist"
