#!/usr/bin/env bash
# Makes kestrane4-editor.ico from the project's icon with ImageMagick: full
# colour with transparency at 16, 24, 32, 48 and 256 pixels, and one 32-pixel
# image in 256 colours (8 bits per pixel) for displays that want it.
set -euo pipefail
cd "$(dirname "$0")"

svg=../packaging/io.github.kestrane4.Editor.svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in 16 24 32 48 256; do
    convert -background none -density 384 "$svg" -resize "${size}x${size}" \
        "PNG32:$work/$size.png"
done
# 256 colours, transparency flattened onto the icon's own black.
convert "$work/32.png" -background black -alpha remove -colors 256 \
    -type Palette "BMP3:$work/32-8bit.bmp"

convert "$work/16.png" "$work/24.png" "$work/32.png" "$work/32-8bit.bmp" \
    "$work/48.png" "$work/256.png" kestrane4-editor.ico
identify kestrane4-editor.ico
