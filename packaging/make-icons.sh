#!/usr/bin/env bash
# Renders the program's icon, packaging/quillop.svg, into the files the
# builds take as they are (run it again after changing the drawing, and
# commit what it writes):
#   packaging/icons/SIZE/quillop.png  the hicolor theme's sizes, for the .deb
#   ui/Quillop.ico                    Quillop.exe's icon: 16, 24, 32 and 48 px
#                                     as 32-bit images with alpha, 256 px as PNG
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."

svg=packaging/quillop.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/$size"
  rsvg-convert --width "$size" --height "$size" --format png -o "packaging/icons/$size/quillop.png" "$svg"
done

i=packaging/icons
# -r keeps the 256 px image as PNG, as Windows reads it since Vista; the
# smaller ones become 32-bit bitmaps, whose alpha Windows XP and later draw.
icotool --create --output ui/Quillop.ico \
  "$i/16/quillop.png" "$i/24/quillop.png" "$i/32/quillop.png" "$i/48/quillop.png" \
  --raw "$i/256/quillop.png"
icotool --list ui/Quillop.ico
