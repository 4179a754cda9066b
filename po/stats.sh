#!/usr/bin/env bash
# How complete each catalog of po/LINGUAS is, as msgfmt --statistics counts
# it, as a Markdown table (docs/translating.md shows it).
#
# usage: po/stats.sh
set -euo pipefail
cd "$(dirname "$0")"

declare -A names=(
    [de]="German" [es]="Spanish" [fr]="French" [ja]="Japanese" [ko]="Korean"
    [pl]="Polish" [pt_BR]="Portuguese (Brazil)" [ru]="Russian" [tr]="Turkish"
    [zh_CN]="Chinese (Simplified)"
)

# A count from msgfmt's line: "40 translated messages, 2 fuzzy translations,
# 1 untranslated message."
count() {
    local found
    found=$(grep -oE "[0-9]+ $2" <<<"$1" || true)
    echo "${found%% *}"
}

echo "| Language | Catalog | Translated | Fuzzy | Untranslated | Complete |"
echo "|----------|---------|-----------:|------:|-------------:|---------:|"
while read -r language; do
    [[ -z $language || $language == \#* ]] && continue
    statistics=$(LC_ALL=C msgfmt --statistics -o /dev/null "$language.po" 2>&1)
    translated=$(count "$statistics" translated)
    fuzzy=$(count "$statistics" fuzzy)
    untranslated=$(count "$statistics" untranslated)
    translated=${translated:-0} fuzzy=${fuzzy:-0} untranslated=${untranslated:-0}
    total=$((translated + fuzzy + untranslated))
    percent=$((total > 0 ? translated * 100 / total : 0))
    echo "| ${names[$language]:-$language} | po/$language.po | $translated | $fuzzy | $untranslated | $percent % |"
done <LINGUAS
