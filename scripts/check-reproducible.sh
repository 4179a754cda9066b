#!/usr/bin/env bash
# Checks that a release can be reproduced to the byte: makes it twice with
# scripts/release.sh, from two fresh clones of the committed HEAD in
# different folders, with different umasks, time zones and build folders, one
# after the other, and compares the two dist/ folders file by file. When they
# differ it shows the first difference: with diffoscope when it is
# installed, else the first differing bytes (cmp).
#
# Signing is left out: a signature holds the time it was made.
#
# usage: check-reproducible.sh [COMMIT]   (default HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-reproduce.XXXXXX")
trap 'rm -rf "$work"' EXIT
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
echo "check-reproducible.sh: building commit $commit twice"

# build N FOLDER UMASK TZ: a clone of the commit in FOLDER, released there.
build() {
    local n=$1 folder=$2 mask=$3 zone=$4
    mkdir -p "$work/tmp$n"
    git clone -q --no-checkout --no-hardlinks . "$folder"
    git -C "$folder" checkout -q --detach "$commit"
    local start=$SECONDS
    if ! (umask "$mask"
          cd "$folder"
          env -u SIGN_PKCS12 -u SIGN_PASSWORD_FILE -u SIGN_TIMESTAMP_URL \
              TZ="$zone" TMPDIR="$work/tmp$n" scripts/release.sh) >"$work/release$n.log" 2>&1
    then
        cat "$work/release$n.log" >&2
        echo "FAIL: release $n (umask $mask, TZ=$zone) did not build" >&2
        exit 1
    fi
    echo "release $n: umask $mask, TZ=$zone, in $folder: $((SECONDS - start)) s"
}

first=$work/one/kestrane4-editor
second="$work/second/a longer folder/kestrane4-editor"
build 1 "$first" 022 UTC
build 2 "$second" 077 Pacific/Kiritimati

one=$first/dist
two=$second/dist
names_one=$(cd "$one" && ls)
names_two=$(cd "$two" && ls)
if [[ $names_one != "$names_two" ]]; then
    diff <(echo "$names_one") <(echo "$names_two") >&2 || true
    echo "FAIL: the two releases hold different files" >&2
    exit 1
fi

differ=()
while read -r name; do
    cmp -s "$one/$name" "$two/$name" || differ+=("$name")
done <<<"$names_one"

if [[ ${#differ[@]} -eq 0 ]]; then
    cat "$one/SHA256SUMS"
    echo "check-reproducible.sh: both releases are identical ($(wc -l <"$one/SHA256SUMS") files and SHA256SUMS)"
    exit 0
fi

echo "FAIL: the releases differ in: ${differ[*]}" >&2
for name in "${differ[@]}"; do
    [[ $name == SHA256SUMS ]] && continue
    echo "--- first difference in $name:" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$one/$name" "$two/$name" 2>&1 | head -n 60 >&2 || true
    else
        cmp "$one/$name" "$two/$name" >&2 || true
        cmp -l "$one/$name" "$two/$name" 2>/dev/null | head -n 8 >&2 || true
    fi
    break
done
exit 1
