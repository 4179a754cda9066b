#!/usr/bin/env bash
# Makes the portable Linux download from a build folder of the Linux
# program: installs the component "portable" (packaging/portable.cmake) into
# one folder named after the download, and packs it as a .tar.xz (xz rather than gzip: 17 MB
# rather than 25, and every Linux file manager unpacks both).
#
# usage: make-portable.sh BUILD OUT_DIRECTORY
# Prints the path of the .tar.xz. With SOURCE_DATE_EPOCH set (as
# scripts/release.sh sets it), the same build gives the same bytes: members
# sorted by name, every time the commit's, owner and group root, fixed
# permissions, and xz on one thread (which packs the same input the same
# way every time).
set -euo pipefail

build=$(realpath "$1")
out=$(realpath "$2")
name=$(cat "$build/release-portable-name.txt")
stage=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-portable.XXXXXX")
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --component portable --prefix "$stage/$name" --strip >"$stage.log" 2>&1 ||
    { cat "$stage.log" >&2; rm -f "$stage.log"; echo "make-portable.sh: the portable folder could not be installed" >&2; exit 1; }
rm -f "$stage.log"

epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
# Everyone may read everything, and only the owner write; what was
# installed as a program stays one.
chmod -R u+rwX,go+rX,go-w "$stage/$name"
(cd "$stage" && LC_ALL=C tar --sort=name --format=gnu --mtime="@$epoch" \
    --owner=0 --group=0 --numeric-owner -cf - "$name") | xz -9 -T1 >"$out/$name.tar.xz"
echo "$out/$name.tar.xz"
