#!/usr/bin/env bash
# Starts the real program on its own Xvfb, as a user would start it, and
# checks that its window maps with its title and outer size, centred on the
# 1280x1024 screen, and that
# closing the window ends the program cleanly.
#   program_under_xvfb.sh PROGRAM PROBE DESKTOP_ENTRY
set -euo pipefail
program=$1 probe=$2 entry=$3
title='Quillop - "Quillop"'

work=$(mktemp -d)
cleanup() { kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# -displayfd picks a free display and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# Closes the window as a window manager would; the program must end with 0.
close_and_expect_exit_0() {
  "$probe" "$title" --close >/dev/null
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$app" 2>/dev/null; then echo "the program did not end when its window was closed"; exit 1; fi
  wait "$app" && status=0 || status=$?
  echo "program ended with status $status"
  [ "$status" = 0 ] || exit 1
}

"$program" &
app=$!
size=$("$probe" "$title")
echo "window mapped: $size"
[ "$size" = "892x594+194+215" ] || { echo "expected the stored outer size 892x594, centred at 194,215"; exit 1; }

# Its identity on the desktop: its own icon, and the window class its
# desktop entry names, so docks group the window under the launcher.
window=$(xdotool search --onlyvisible --name "^${title}\$" | head -1)
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || { echo "the window has no 48 px icon"; exit 1; }
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
echo "window class: $wm_class"
[ -n "$wm_class" ] && [ "$wm_class" = "$expected" ] || { echo "expected the desktop entry's StartupWMClass '$expected'"; exit 1; }
close_and_expect_exit_0

# Qt's own options reach Qt: the display named on the command line alone.
env -u DISPLAY "$program" -display "$DISPLAY" &
app=$!
"$probe" "$title" >/dev/null || { echo "no window with -display $DISPLAY"; exit 1; }
echo "window mapped with -display $DISPLAY"
close_and_expect_exit_0
