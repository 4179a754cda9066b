#!/usr/bin/env bash
# Builds the Windows installer from a folder that holds what the zip holds
# (kestrane4-editor.exe, README.txt, LICENSE.txt), with wixl and
# kestrane4-editor.wxs next to this script.
#
# The same input gives the same .msi to the byte: the product code is made
# from the version, the package code from PACKAGE_SEED (scripts/release.sh
# gives the commit), and the installer's times are SOURCE_DATE_EPOCH (the
# folder's files carry it too when it is set, since the cabinet inside keeps
# their times).
#
# usage: make-msi.sh FOLDER VERSION OUT.msi [PACKAGE_SEED]
#   VERSION  as Windows Installer takes it: three numbers, 1.0.0
set -euo pipefail

if [[ $# -lt 3 ]]; then
    echo "usage: $0 FOLDER VERSION OUT.msi [PACKAGE_SEED]" >&2
    exit 2
fi
folder=$(realpath "$1")
version=$2
out=$(realpath -m "$3")
seed=${4:-$(date +%s%N)}
here=$(realpath "$(dirname "$0")")
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}

[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "$0: not a version: $version" >&2; exit 2; }
for file in kestrane4-editor.exe README.txt LICENSE.txt; do
    [[ -f $folder/$file ]] || { echo "$0: no $file in $folder" >&2; exit 1; }
done

# A name-based UUID (version 5 layout) from a text.
uuid_of() {
    local h
    h=$(printf '%s' "$1" | sha1sum | cut -c1-32)
    printf '%s-%s-5%s-%x%s-%s\n' "${h:0:8}" "${h:8:4}" "${h:13:3}" \
        $(( (0x${h:16:1} & 3) | 8 )) "${h:17:3}" "${h:20:12}" | tr a-f A-F
}

# wixl finds sources only by names relative to the folder it runs in.
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$folder/kestrane4-editor.exe" "$folder/README.txt" "$folder/LICENSE.txt" "$work/"
cp "$here/../wineditor/kestrane4-editor.ico" "$work/"
chmod 644 "$work"/*
touch -d "@$epoch" "$work"/*

# The cabinet keeps the files' times as local time.
(cd "$work" &&
    TZ=UTC wixl -a x64 \
        -D Version="$version" \
        -D ProductCode="$(uuid_of "kestrane4-editor product $version")" \
        -D SourceDir=. \
        -D IconFile=kestrane4-editor.ico \
        -o "$work/out.msi" "$here/kestrane4-editor.wxs") >"$work/wixl.log" 2>&1 ||
    { cat "$work/wixl.log" >&2; echo "$0: wixl could not build the installer" >&2; exit 1; }

perl "$here/msi-set-summary.pl" "$work/out.msi" "$epoch" \
    "{$(uuid_of "kestrane4-editor package $version $seed")}"
mv "$work/out.msi" "$out"
