#!/usr/bin/env bash
# Writes ui/blanktable.h, the characters a box's text reads as blanks, from
# the Unicode data of the ICU installed here (libicu-dev, as the fuzzer's
# model and the reader's test use it). Run it after moving to an ICU of a
# newer Unicode version; the test UnicodeBlanks.EveryCodePointAsIcuSays checks
# the table against ICU on every code point.
#
# usage: make-blank-table.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrane4-blanktable.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046  # pkg-config's flags are words of their own
c++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -o "$work/blanktable" scripts/blanktable.cpp \
    $(pkg-config --cflags --libs icu-uc)
"$work/blanktable" >"$work/blanktable.h"
mv "$work/blanktable.h" ui/blanktable.h
echo "make-blank-table.sh: wrote ui/blanktable.h"
