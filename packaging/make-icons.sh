#!/usr/bin/env bash
# Renders the program's icon, packaging/quillop.svg, into the files the
# builds take as they are (run it again after changing the drawing, and
# commit what it writes):
#   packaging/icons/SIZE/quillop.png  the hicolor theme's sizes, for the .deb
#   ui/Quillop.ico                    Quillop.exe's icon: 16, 24, 32, 48 and
#                                     256 px, each a PNG with alpha
# Needs rsvg-convert (librsvg2-bin), zopflipng (zopfli) and icotool
# (icoutils).
set -euo pipefail
cd "$(dirname "$0")/.."

svg=packaging/quillop.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/$size"
  png=packaging/icons/$size/quillop.png
  rsvg-convert --width "$size" --height "$size" --format png -o "$png" "$svg"
  # The same pixels and colour type in a third fewer bytes: Quillop.exe
  # carries five of them.
  zopflipng -y -m "$png" "$png" >/dev/null
done

i=packaging/icons
# --raw stores each image as the PNG it is, which Windows reads at every
# size since Vista: half the bytes of 32-bit bitmaps with alpha.
icotool --create --output ui/Quillop.ico \
  --raw "$i/16/quillop.png" --raw "$i/24/quillop.png" --raw "$i/32/quillop.png" --raw "$i/48/quillop.png" \
  --raw "$i/256/quillop.png"
icotool --list ui/Quillop.ico
