# What the README.txt of the Windows downloads must be, for the tests of
# the zip and the installer. Source tests/lib/common.sh first.
#
#   readme_txt_is_plain FILE  succeeds if FILE reads cleanly in Notepad: a
#                             UTF-8 byte order mark, CR LF line ends, lines
#                             of 100 characters at most, no Markdown left
#                             (pictures, links, emphasis, code marks,
#                             HTML), and every name on the screen and text
#                             to type of the README (**bold**, `code`) in
#                             double quotes; otherwise says what it found
#   make_readme_txt OUT       the README as packaging/readme-txt.sh makes it
#                             for an unsigned download

readme_txt_is_plain() {
    local file=$1 text found
    if [[ $(head -c 3 "$file" | od -An -tx1 | tr -d ' \n') != efbbbf ]]; then
        echo "$file does not start with a UTF-8 byte order mark" >&2
        return 1
    fi
    found=$(grep -c -v $'\r$' "$file" || true)
    if [[ $found -ne 0 ]]; then
        echo "$file has $found lines that do not end in CR LF" >&2
        return 1
    fi
    text=$(tr -d '\r' <"$file")
    found=$(awk 'length($0) > 100 { print NR ": " $0 }' <<<"$text")
    if [[ -n $found ]]; then
        echo "lines longer than 100 characters in $file:"$'\n'"$found" >&2
        return 1
    fi
    # ![picture](...), [text](...), [text][...], (#in-page), **, `, HTML.
    found=$(grep -n -E '!\[|\]\(|\]\[|\(#|\*\*|`|<img|<a |<!--|</' <<<"$text" || true)
    if [[ -n $found ]]; then
        echo "Markdown or HTML left in $file:"$'\n'"$found" >&2
        return 1
    fi
    grep -q '^Start here' <<<"$text" || { echo "$file has no \"Start here\"" >&2; return 1; }
    readme_txt_quotes_names "$file" "$text"
}

# readme_txt_quotes_names FILE TEXT: TEXT (FILE's lines) holds each bold
# and code text of the README in double quotes, on one line.
readme_txt_quotes_names() {
    local file=$1 text=$2 names name missing=()
    names=$(pandoc --from gfm --to plain --wrap=none -M keep=names \
        --lua-filter "$sources/tests/lib/markdown_pieces.lua" "$sources/README.md" |
        grep -v '^$' | cut -f 2-) ||
        { echo "no bold or code text found in README.md" >&2; return 1; }
    while IFS= read -r name; do
        grep -qF -- "\"$name\"" <<<"$text" || missing+=("$name")
    done <<<"$names"
    if [[ ${#missing[@]} -gt 0 ]]; then
        printf '%s does not quote on one line what the README gives as a name or a text to type:\n' "$file" >&2
        printf '  %s\n' "${missing[@]}" >&2
        return 1
    fi
}

make_readme_txt() {
    "$sources/packaging/readme-txt.sh" "$sources/README.md" "$1" no
}
