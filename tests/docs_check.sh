#!/usr/bin/env bash
# Checks the README and the builder's pages (BUILDING.md, docs/*.md):
#
# - every local link and picture leads to a file that exists, and every
#   link to a place in a page (#...) to a heading of that page, with the
#   identifiers GitHub gives headings (pandoc's gfm reader makes the same);
# - the README is for players first: "Start here" within its first 30
#   lines, and no build step (cmake, ctest, cpack, ninja, scripts/) before
#   "Building from source", its last section;
# - the README names the downloads of this version;
# - it still gives the two commands for a fresh Debian 12 machine, which
#   exist, and .ci/run still runs the test command it names.
#
# usage: docs_check.sh VERSION      (as the downloads' names give it: 1.00)
source "$(dirname "$0")/lib/common.sh"

version=$1
readme=$sources/README.md
cd "$sources"

# --- links and pictures ----------------------------------------------------------
# attributes FILE NAME: the values of every NAME="..." in FILE made into HTML.
attributes() {
    pandoc --from gfm --to html "$1" | grep -o -E "$2=\"[^\"]*\"" |
        sed -E "s/^$2=\"(.*)\"\$/\\1/; s/&amp;/\\&/g"
}

# The identifiers of each page's headings, made once a page.
declare -A heading_ids

# leads_somewhere PAGE TARGET: TARGET, as PAGE links to it, exists.
leads_somewhere() {
    local page=$1 target=$2 file anchor
    file=${target%%#*}
    anchor=
    [[ $target == *"#"* ]] && anchor=${target#*#}
    if [[ -n $file ]]; then
        file=$(dirname "$page")/$(printf '%b' "${file//%/\\x}")
        [[ -e $file ]] || { echo "$page links to $target: no such file" >&2; return 1; }
    else
        file=$page
    fi
    [[ -z $anchor ]] && return 0
    [[ $file == *.md ]] || { echo "$page links to $target: a place in a file that is not a page" >&2; return 1; }
    file=$(realpath --relative-to=. "$file")
    [[ -n ${heading_ids[$file]+set} ]] || heading_ids[$file]=$(attributes "$file" id)
    grep -qxF -- "$anchor" <<<"${heading_ids[$file]}" ||
        { echo "$page links to $target: $file has no heading with that identifier" >&2; return 1; }
}

pages=(README.md BUILDING.md)
for page in docs/*.md; do
    [[ -e $page ]] && pages+=("$page")
done
for page in "${pages[@]}"; do
    check "$page exists" test -f "$page"
    targets=$( (attributes "$page" href; attributes "$page" src) | grep -v -E '^[a-z][a-z0-9+.-]*:' || true)
    while IFS= read -r target; do
        [[ -z $target ]] && continue
        check "every local link and picture in $page leads somewhere" leads_somewhere "$page" "$target"
    done <<<"$targets"
done

# --- the README is for players first ------------------------------------------------
start_line=$(grep -n -m1 -E '^#+ Start here' "$readme" | cut -d: -f1 || true)
check "the README has \"Start here\" within its first 30 lines (it is at line ${start_line:-none})" \
    test "${start_line:-999}" -le 30

building_line=$(grep -n -m1 -E '^## Building from source' "$readme" | cut -d: -f1 || true)
check "the README has a section \"Building from source\"" test -n "$building_line"
last_section=$(grep -E '^## ' "$readme" | tail -n 1)
check "\"Building from source\" is the README's last section (the last is \"$last_section\")" \
    test "$last_section" = "## Building from source"

no_build_step_before() {
    local found
    found=$(head -n "$(($1 - 1))" "$readme" |
        grep -n -E '\b(cmake|ctest|cpack|ninja)\b|-G Ninja|scripts/' || true)
    [[ -z $found ]] || { echo "build steps before \"Building from source\":"$'\n'"$found" >&2; return 1; }
}
check "the README gives no build step before \"Building from source\"" \
    no_build_step_before "$building_line"

# --- the downloads of this version ----------------------------------------------------
for download in "kestrane4-editor-$version-windows-x86_64.zip" \
                "kestrane4-editor-$version-windows-x86_64.msi" \
                "kestrane4-editor_${version}_amd64.deb" \
                "kestrane4-editor-$version-linux-x86_64.tar.xz"; do
    check "the README names the download $download" grep -qF -- "$download" "$readme"
done
only_this_version() {
    local other
    other=$(grep -o -E 'kestrane4-editor[-_][0-9]+\.[0-9]+' "$readme" |
        grep -v -x -E "kestrane4-editor[-_]${version//./\\.}" || true)
    [[ -z $other ]] || { echo "the README names another version: $other" >&2; return 1; }
}
check "the README names no download of another version" only_this_version

# --- the two commands -------------------------------------------------------------------
commands=$(tail -n "+$building_line" "$readme" | sed -n 's/^    \(\.\/scripts\/[^ ]*\).*$/\1/p')
for command in ./scripts/run-editor.sh ./scripts/run-tests.sh; do
    check "\"Building from source\" gives the command $command" grep -qxF -- "$command" <<<"$commands"
    check "$command exists and can be run" test -x "$command"
done
ci_runs_tests() {
    grep -v '^[[:space:]]*#' .ci/run | grep -qE '(^|[[:space:]/])scripts/run-tests\.sh([[:space:]]|$)' ||
        { echo ".ci/run runs:"$'\n'"$(cat .ci/run)" >&2; return 1; }
}
check ".ci/run runs scripts/run-tests.sh, the test command the README names" ci_runs_tests

checks_passed
