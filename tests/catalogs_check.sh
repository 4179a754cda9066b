#!/usr/bin/env bash
# The catalogs in po/: the template holds every text the sources mark, each
# language of po/LINGUAS has a catalog made from it, and each catalog
# passes msgfmt --check (placeholders, header, access-key markers) with
# every text translated and none fuzzy.
#
# usage: catalogs_check.sh
source "$(dirname "$0")/lib/common.sh"

po=$sources/po
for tool in xgettext msgfmt msgmerge msgcmp; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup-debian.sh installs gettext)"
done

check "po/kestrane4-editor.pot holds what the sources mark now (po/update-template.sh makes it)" \
    "$po/update-template.sh" --check

languages=()
while read -r language; do
    [[ -z $language || $language == \#* ]] && continue
    languages+=("$language")
done <"$po/LINGUAS"
check "po/LINGUAS names the ten languages" test "${#languages[@]}" -eq 10
check "every catalog in po/ is named in po/LINGUAS" same_list \
    "$(printf '%s\n' "${languages[@]}")" "$(cd "$po" && ls ./*.po | sed 's|^\./||; s|\.po$||')"

complete() {
    local statistics
    statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$1" 2>&1) ||
        { echo "$statistics" >&2; return 1; }
    [[ $statistics =~ ^[0-9]+\ translated\ messages?\.$ ]] || { echo "$statistics" >&2; return 1; }
}
for language in "${languages[@]}"; do
    catalog=$po/$language.po
    check "po/$language.po is checked by msgfmt, every text translated, none fuzzy" complete "$catalog"
    check "po/$language.po has every text of the template" \
        msgcmp "$catalog" "$po/kestrane4-editor.pot"
    check "po/$language.po is for $language" grep -qx "\"Language: $language\\\\n\"" "$catalog"
done

# The table of completeness in docs/translating.md is po/stats.sh's.
documented_table() {
    sed -n '/^## Completeness/,$p' "$sources/docs/translating.md" | grep '^|'
}
check "docs/translating.md shows the table po/stats.sh makes now" \
    test "$(documented_table)" = "$("$po/stats.sh")"

checks_passed
