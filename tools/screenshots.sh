#!/usr/bin/env bash
# Screenshots of the Linux window at 96, 120, 144 and 192 pixels per inch,
# after both buttons were pressed from the keyboard, into docs/.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
build=${1:-build/linux}
probe=$build/tests/x11_window_probe
title='Quillop - "Quillop"'

# One resolution: its own Xvfb and program, both ended when the shot is
# taken or a step fails (the subshell's own exit runs its cleanup).
shoot() (
  local dpi=$1 work windows window
  make_temp_dir work
  start_xvfb -dpi "$dpi"
  export XDG_RUNTIME_DIR=$work
  QT_FONT_DPI=$dpi "$build/ui/quillop" &
  kill_at_exit $!
  "$probe" "$title" >/dev/null
  sleep 0.5
  windows=$(xdotool search --onlyvisible --name "$title")
  window=${windows%%$'\n'*}
  xdotool key Return Tab Tab Tab space   # Button1, then over to Button2
  sleep 0.3
  import -window "$window" "docs/quillop-linux-${dpi}dpi.png"
  echo "docs/quillop-linux-${dpi}dpi.png"
)

for dpi in 96 120 144 192; do
  shoot "$dpi"
done
