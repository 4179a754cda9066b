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
#   exist, and .ci/run still runs the test command it names;
# - "Undo an edit" is the File menu's entry, named as the editor names it,
#   in at most four steps, with its picture;
# - every line of the editor's boxes that the README quotes (its block
#   quotes) is, word for word, a line of a text in the catalogs' template,
#   and every line of every warning and question the editor words, and of
#   each reason it gives itself, is quoted;
# - the program has one name: the Linux menu entry's, which the Windows
#   installer gives its Start menu shortcut and its entry in Apps too, and
#   the README, README.txt and this page use no other; the window's title
#   is named once in the README, as the editor writes it;
# - a bold text in the README is a name on the screen, not a sentence, and
#   no text to type holds a double quote, since README.txt puts both in
#   double quotes; README.txt, made from the README, reads cleanly in
#   Notepad (tests/lib/readme_txt.sh).
#
# usage: docs_check.sh VERSION      (as the downloads' names give it: 1.00)
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/readme_txt.sh"

version=$1
readme=$sources/README.md
cd "$sources"
make_work_dir

# pieces KIND PAGE: the page's pieces of that kind, one a line
# (tests/lib/markdown_pieces.lua).
pieces() {
    pandoc --from gfm --to plain --wrap=none -M keep="$1" \
        --lua-filter "$sources/tests/lib/markdown_pieces.lua" "$2" | grep -v '^$' || true
}

# section HEADING: the README's lines under "## HEADING", up to the next
# section of that level.
section() {
    awk -v heading="## $1" '$0 == heading { on = 1; next } on && /^## / { exit } on' "$readme"
}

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

# --- undoing an edit ---------------------------------------------------------------
undo_steps=$(pieces steps "$readme" | awk -F '\t' '$1 == "Undo an edit" { print $2 }')
check "the README has a section \"Undo an edit\"" test -n "$undo_steps"
check "\"Undo an edit\" takes one to four steps (it takes ${undo_steps:-none})" \
    test "${undo_steps:-0}" -ge 1 -a "${undo_steps:-99}" -le 4
restore_entry=$(sed -n 's/.*"mnuFileRestore", marked("\([^"]*\)").*/\1/p' ui/menutexts.h | tr -d '&')
check "ui/menutexts.h gives the caption of the File menu's entry mnuFileRestore" test -n "$restore_entry"
undo_section=$(section "Undo an edit")
check "\"Undo an edit\" names the menu entry as the editor shows it: File → $restore_entry" \
    grep -qF -- "**File → $restore_entry**" <<<"$undo_section"
check "\"Undo an edit\" shows the list of copies on Windows" \
    grep -qF -- '](docs/screenshot-restore-windows.png)' <<<"$undo_section"

# --- the boxes, word for word ------------------------------------------------------
# Each line of each text of the template, after its kind and a tab: "own"
# for the warnings and questions the editor words (those of
# ui/messages.cpp, and any other that starts as a warning does, "Cannot
# ..."), "reason" for the reasons it gives itself (system/fileerror.cpp),
# which a box ends with a full stop, and "other" for the rest. Texts with
# a context (the full stop itself) are left out.
catalog_lines() {
    awk '
        function emit(   n, i, lines, kind) {
            kind = "other"
            if (refs ~ / ui\/messages\.cpp/ || id ~ /^Cannot /) kind = "own"
            if (refs ~ / system\/fileerror\.cpp/) kind = "reason"
            n = split(id, lines, /\\n/)
            for (i = 1; i <= n; i++) {
                gsub(/\\"/, "\"", lines[i])
                gsub(/\\\\/, "\\", lines[i])
                if (lines[i] != "") print kind "\t" lines[i]
            }
        }
        /^#: / { refs = refs " " substr($0, 4); next }
        /^msgctxt / { context = 1; next }
        /^msgid "/ { in_id = 1; id = substr($0, 8, length($0) - 8); next }
        /^"/ && in_id { id = id substr($0, 2, length($0) - 2); next }
        /^msgstr/ {
            if (!context && id != "") emit()
            in_id = 0; context = 0; refs = ""; id = ""
        }
    ' po/kestrane4-editor.pot
}
# As whole-line patterns: each %1, %2 ... stands for any text. Lines that
# are nothing but such a stand-in are left out.
catalog_patterns() {
    catalog_lines | grep -v -E $'\t(%[0-9])+$' |
        sed -E 's/[][\.*^$+?(){}|]/\\&/g; s/%[0-9]/.+/g; s/^(reason\t.*)$/\1\\./'
}
patterns=$(catalog_patterns)
check "the catalogs' template holds the editor's warnings" grep -q $'^own\t' <<<"$patterns"
printf '%s\n' "$patterns" | cut -f 2- >"$work/patterns"

# What the README quotes, less the lines that are only a stand-in in
# square brackets ("[the reason]").
quoted=$(pieces quotes "$readme" | grep -v -E '^\[[^]]*\]\.?$' || true)
printf '%s\n' "$quoted" >"$work/quoted"
check "the README quotes the editor's boxes" test -n "$quoted"
quoted_in_catalog() {
    local stray
    stray=$(grep -v -x -E -f "$work/patterns" "$work/quoted" || true)
    [[ -z $stray ]] || { echo "quoted, but no line of a text in po/kestrane4-editor.pot:"$'\n'"$stray" >&2; return 1; }
}
check "every line the README quotes from a box is word for word a line of the catalogs' template" \
    quoted_in_catalog
all_quoted() {
    local kind pattern missing=()
    while IFS=$'\t' read -r kind pattern; do
        [[ $kind == own || $kind == reason ]] || continue
        grep -q -x -E -- "$pattern" "$work/quoted" || missing+=("$pattern")
    done <<<"$patterns"
    [[ ${#missing[@]} -eq 0 ]] ||
        { echo "not quoted in the README (as patterns, .+ for what the box fills in):" >&2
          printf '  %s\n' "${missing[@]}" >&2; return 1; }
}
check "the README quotes every line of every warning and question, and of every reason the editor gives" \
    all_quoted

# --- one name ------------------------------------------------------------------------
program_name=$(sed -n 's/^Name=//p' packaging/io.github.kestrane4.Editor.desktop)
check "the Linux menu entry has a name" test -n "$program_name"
product_name=$(sed -n '/<Product /,/>/s/^ *Name="\([^"]*\)".*/\1/p' packaging/kestrane4-editor.wxs)
shortcut_name=$(sed -n 's/.*<Shortcut Id="EditorShortcut" Name="\([^"]*\)".*/\1/p' packaging/kestrane4-editor.wxs)
check "the installer's entry in Apps is named as the Linux menu entry: $program_name (not '$product_name')" \
    test "$product_name" = "$program_name"
check "the installer's Start menu shortcut is named as the Linux menu entry: $program_name (not '$shortcut_name')" \
    test "$shortcut_name" = "$program_name"

make_readme_txt "$work/README.txt"
# one_name FILE: every "Kestrane 4 ... Editor" in FILE, its lines joined, is
# the program's name. The About box's title names the original program, and
# may stand.
one_name() {
    local others
    others=$(tr -d '\r' <"$1" | tr '\n' ' ' | tr -s ' ' |
        grep -o -E '(Vizad )?Kestrane 4 ([Ss]ave )?[Ee]ditor' | grep -v -x -F -e "$program_name" |
        grep -v '^Vizad ' | sort -u || true)
    [[ -z $others ]] || { echo "$1 calls the program also:"$'\n'"$others" >&2; return 1; }
}
for page in README.md BUILDING.md "$work/README.txt"; do
    check "$(basename "$page") calls the program only \"$program_name\"" one_name "$page"
done
caption=$(sed -n 's/.*kWindowCaption = "\([^"]*\)".*/\1/p' ui/menutexts.h)
check "ui/menutexts.h gives the window's title" test -n "$caption"
captions=$({ grep -o -F -- "**$caption**" "$readme" || true; } | wc -l)
check "the README names the window's title, **$caption**, once (it does $captions times)" test "$captions" -eq 1

# --- README.txt ----------------------------------------------------------------------
names=$(pieces names "$readme")
names_not_sentences() {
    local found
    found=$(grep -E $'^bold\t.*[.?!:]$' <<<"$names" | cut -f 2- || true)
    [[ -z $found ]] || { echo "bold sentences, which README.txt would put in quotes:"$'\n'"$found" >&2; return 1; }
}
check "a bold text in the README is a name on the screen or a key, not a sentence" names_not_sentences
code_without_quotes() {
    local found
    found=$(grep -E $'^code\t.*"' <<<"$names" | cut -f 2- || true)
    [[ -z $found ]] || { echo "text to type with a double quote (make it a line of its own):"$'\n'"$found" >&2; return 1; }
}
check "no text to type within a line of the README holds a double quote" code_without_quotes
check "README.txt, made from the README, reads cleanly in Notepad and quotes names and text to type" \
    readme_txt_is_plain "$work/README.txt"

checks_passed
