#!/usr/bin/env bash
# Makes the template of every text to translate, po/kestrane4-editor.pot,
# anew from the sources, and brings each catalog of po/LINGUAS up to date
# with it: a new text comes in untranslated, a changed one as a fuzzy guess
# with the text it had before, one that is gone is kept as obsolete (#~).
#
#   the programs' texts   ui/*.h, ui/*.cpp: translate(), marked(); the
#                         editor's own reasons in system/fileerror.cpp: marked()
#   the desktop entry     packaging/io.github.kestrane4.Editor.desktop
#   the metainfo          packaging/io.github.kestrane4.Editor.metainfo.xml
#   the Start menu        packaging/kestrane4-editor.wxs (po/wix.its says what)
#
# usage: po/update-template.sh          write the template, merge the catalogs
#        po/update-template.sh --check  change nothing; fail when the template
#                                       is not the one the sources make now
set -euo pipefail
cd "$(dirname "$0")/.."

check=no
[[ ${1:-} == --check ]] && check=yes

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
template=po/kestrane4-editor.pot
out=$template
if [[ $check == yes ]]; then
    out=$(mktemp "${TMPDIR:-/tmp}/kestrane4-pot.XXXXXX")
    trap 'rm -f "$out"' EXIT
fi

# Locations name the file only, so that the template changes with the
# texts and not with every line added above one.
common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file --output="$out"
        --package-name=kestrane4-editor --package-version="$version"
        --msgid-bugs-address=kestrane4-editor@users.noreply.github.com
        --copyright-holder="Kestrane 4 save editor developers")

# C++: translate(text) and translate(context, text), told apart by their
# number of arguments, and marked(text); none of xgettext's own keywords.
# --qt marks every text with %1 ... as qt-format, which msgfmt --check
# checks the translations' placeholders against.
LC_ALL=C.UTF-8 xgettext "${common[@]}" --language=C++ --qt \
    --keyword= --keyword=translate:1,1t --keyword=translate:1c,2,2t --keyword=marked:1 \
    $(LC_ALL=C ls ui/*.h ui/*.cpp) system/fileerror.cpp
LC_ALL=C.UTF-8 xgettext "${common[@]}" --join-existing --language=Desktop \
    packaging/io.github.kestrane4.Editor.desktop
LC_ALL=C.UTF-8 xgettext "${common[@]}" --join-existing \
    packaging/io.github.kestrane4.Editor.metainfo.xml
LC_ALL=C.UTF-8 xgettext "${common[@]}" --join-existing --its=po/wix.its \
    packaging/kestrane4-editor.wxs

if [[ $check == yes ]]; then
    # The creation date is the only line allowed to differ.
    if ! diff -u <(grep -v '^"POT-Creation-Date:' "$template") \
                 <(grep -v '^"POT-Creation-Date:' "$out") >&2; then
        echo "$template is not up to date: run po/update-template.sh" >&2
        exit 1
    fi
    exit 0
fi

while read -r language; do
    [[ -z $language || $language == \#* ]] && continue
    msgmerge --quiet --update --backup=none --previous --add-location=file \
        "po/$language.po" "$template"
done <po/LINGUAS
