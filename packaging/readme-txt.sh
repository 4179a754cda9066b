#!/usr/bin/env bash
# Makes README.txt, the players' README as plain text for the Windows
# downloads (the zip and the installer), from README.md with pandoc and
# readme-txt.lua next to this script: no pictures, no link markup, headings
# underlined, lines wrapped at 72 columns, Windows line ends and a UTF-8
# byte order mark, so that Notepad on any Windows shows it as it should.
# The same README.md and pandoc give the same bytes.
#
# usage: readme-txt.sh README.md OUT.txt [SIGNED]
#   SIGNED  yes when the download's program is signed (default no)
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 README.md OUT.txt [yes|no]" >&2
    exit 2
fi
here=$(dirname "$0")
signed=${3:-no}
[[ $signed == yes || $signed == no ]] || { echo "$0: SIGNED is yes or no, not '$signed'" >&2; exit 2; }
command -v pandoc >/dev/null || { echo "$0: needs pandoc (scripts/setup-debian.sh installs it)" >&2; exit 1; }

out=$2
{
    printf '\xEF\xBB\xBF'
    LC_ALL=C.UTF-8 pandoc --from gfm --to plain --columns 72 --eol crlf \
        --lua-filter "$here/readme-txt.lua" --metadata signed="$signed" "$1"
} >"$out.part"
mv "$out.part" "$out"
