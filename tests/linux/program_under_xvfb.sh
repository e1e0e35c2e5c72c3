#!/usr/bin/env bash
# Starts the real program on its own Xvfb, as a user would start it, and
# checks that its window maps with its title and outer size, centred on the
# 1280x1024 screen, and that
# closing the window ends the program cleanly.
#   program_under_xvfb.sh PROGRAM PROBE DESKTOP_ENTRY
set -euo pipefail
program=$1 probe=$2 entry=$3
title='Quillop - "Quillop"'

. "$(dirname "$0")/../../tools/lib.sh"
start_xvfb

# Closes the window as a window manager would; the program must end with 0.
close_and_expect_exit_0() {
  "$probe" "$title" --close >/dev/null
  wait_until 5 "the program to end when its window was closed" process_ended "$app" || exit 1
  wait "$app" && status=0 || status=$?
  echo "program ended with status $status"
  [ "$status" = 0 ] || exit 1
}

"$program" &
app=$!
kill_at_exit "$app"
size=$("$probe" "$title")
echo "window mapped: $size"
[ "$size" = "892x594+194+215" ] || { echo "expected the stored outer size 892x594, centred at 194,215"; exit 1; }

# Its identity on the desktop: its own icon, and the window class its
# desktop entry names, so docks group the window under the launcher.
# Each output is read whole before it is looked at: a grep -q or head that
# stops reading early kills the writer with SIGPIPE, which pipefail reports.
windows=$(xdotool search --onlyvisible --name "^${title}\$")
window=${windows%%$'\n'*}
icons=$(xprop -id "$window" _NET_WM_ICON)
[[ $icons == *'Icon (48 x 48)'* ]] || { echo "the window has no 48 px icon"; exit 1; }
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"/\1/p')
expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
echo "window class: $wm_class"
[ -n "$wm_class" ] && [ "$wm_class" = "$expected" ] || { echo "expected the desktop entry's StartupWMClass '$expected'"; exit 1; }
close_and_expect_exit_0

# Qt's own options reach Qt: the display named on the command line alone.
env -u DISPLAY "$program" -display "$DISPLAY" &
app=$!
kill_at_exit "$app"
"$probe" "$title" >/dev/null || { echo "no window with -display $DISPLAY"; exit 1; }
echo "window mapped with -display $DISPLAY"
close_and_expect_exit_0
