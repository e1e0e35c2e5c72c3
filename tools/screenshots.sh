#!/usr/bin/env bash
# Screenshots of the Linux window at 96, 120, 144 and 192 pixels per inch,
# after both buttons were pressed from the keyboard, into docs/.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux}
probe=$build/tests/x11_window_probe
title='Quillop - "Quillop"'

for dpi in 96 120 144 192; do
  work=$(mktemp -d)
  Xvfb -displayfd 3 -dpi "$dpi" -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR=$work
  QT_FONT_DPI=$dpi "$build/ui/quillop" &
  app=$!
  "$probe" "$title" >/dev/null
  sleep 0.5
  window=$(xdotool search --onlyvisible --name "$title" | head -1)
  xdotool key Return Tab Tab Tab space   # Button1, then over to Button2
  sleep 0.3
  import -window "$window" "docs/quillop-linux-${dpi}dpi.png"
  kill "$app" "$xvfb"
  wait "$app" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
  echo "docs/quillop-linux-${dpi}dpi.png"
done
