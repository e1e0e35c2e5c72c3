#!/usr/bin/env bash
# The real program on a Wayland compositor of its own (weston, headless, at
# a scale of 2), with no X server: its toplevel is created with the window's
# title and the program's app id and drawn at the compositor's scale, and a
# request to end closes it with exit status 0. Then on GNOME's compositor,
# started from GTK's launcher: the window asks to be activated with the
# launcher's token. Then on GNOME's compositor drawing on an X server of the
# test's own, which draws no title bars: the window draws its own, with its
# caption, and a person's pointer (XTEST) resizes the window from its
# border, maximises and restores it with the bar's button and with a
# double-click, moves it by the bar, minimises it, and closes it with the
# bar's close button, which ends the program with status 0. No run prints
# a word. (Without a compositor, see program_without_a_display.sh.)
#   program_on_wayland.sh PROGRAM APP_ID WINDOW_COLORS
set -uo pipefail
program=$1 app_id=$2 colors=$3
title='Quillop - "Quillop"'

. "$(dirname "$0")/../../tools/lib.sh"
make_temp_dir work
fail() { echo "FAILED: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"; exit 1; }

export XDG_RUNTIME_DIR=$work
socket=quillop-$$
unset DISPLAY
setpriv --pdeathsig TERM -- weston --backend=headless-backend.so --socket="$socket" --scale=2 --idle-time=0 \
  --no-config >"$work/weston.log" 2>&1 &
kill_at_exit $!
wait_until 10 "weston to make its socket" test -S "$work/$socket" || { cat "$work/weston.log"; fail "weston did not start"; }
export WAYLAND_DISPLAY=$socket

# waits up to 20 s for a line of the client's protocol log, while the
# program runs
logged_or_ended() { grep -qF -- "$1" "$work/app.log" 2>/dev/null || process_ended "$app"; }
wait_for() {
  wait_until 20 "the program to log $1" logged_or_ended "$1" && grep -qF -- "$1" "$work/app.log"
}
# Every line of the log but the protocol's: what the program itself wrote.
said_nothing() {
  local said
  said=$(grep -v '^\[[ 0-9.]*\] ' "$work/app.log")
  [ -z "$said" ] || fail "the program wrote: $said"
}

# A Wayland session as desktops start programs in it: WAYLAND_DISPLAY and
# no X server, no platform named.
env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 "$program" >"$work/app.out" 2>"$work/app.log" &
app=$!
kill_at_exit "$app"
wait_for "xdg_toplevel@" || fail "no toplevel was created"
wait_for "set_title(\"$title\")" || fail "the toplevel has not the window's title"
wait_for "set_app_id(\"$app_id\")" || fail "the toplevel has not the app id $app_id"
# The stored outer size in the compositor's units, drawn in twice as many
# pixels each way.
wait_for "set_window_geometry(0, 0, 892, 594)" || fail "the window has not its stored outer size"
wait_for ", 1784, 1188, " || fail "the window is not drawn at the compositor's scale"
echo "toplevel created: title, app id $app_id, 892x594 drawn at scale 2"
if grep -q "wl_display@1.error" "$work/app.log"; then fail "protocol error"; fi
said_nothing
# Painted in shared memory alone, with no graphics driver loaded.
maps=$(cat "/proc/$app/maps")
[[ $maps != *libEGL_mesa* ]] || fail "the graphics driver (EGL's Mesa) is loaded"

kill -TERM "$app"
wait_until 10 "the program to end when asked to (SIGTERM)" process_ended "$app" || fail "the program did not end when asked to"
wait "$app"; status=$?
echo "program ended with status $status"
[ "$status" = 0 ] || fail "exit status $status"

# A user who chose Qt's OpenGL buffers gets them, and Qt as it is.
: >"$work/app.log"
env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=wayland-egl \
  "$program" >"$work/app.out" 2>"$work/app.log" &
app=$!
kill_at_exit "$app"
wait_for "set_window_geometry(0, 0, 892, 594)" || fail "with Qt's OpenGL buffers, the window has not its stored outer size"
maps=$(cat "/proc/$app/maps")
[[ $maps == *libEGL_mesa* ]] || fail "with Qt's OpenGL buffers chosen, EGL's Mesa is not loaded"
said_nothing
echo "Qt's OpenGL buffers where the user chose them"
stop_process "$app"

# Started from a launcher on GNOME's compositor (mutter, headless, with a
# session bus of its own): gtk-launch asks mutter for an activation token
# and hands it on (in DESKTOP_STARTUP_ID, as Debian 12's GLib does), and
# the window shows itself with it, so that the desktop brings it to the
# front instead of saying "Quillop is ready".
start_session_bus "$work"
setpriv --pdeathsig TERM -- mutter --headless --wayland --no-x11 --wayland-display=quillop-mutter \
  --virtual-monitor 1280x1024 </dev/null >"$work/mutter.log" 2>&1 &
kill_at_exit $!
wait_until 30 "mutter to make its socket" test -S "$work/quillop-mutter" || { cat "$work/mutter.log"; fail "mutter did not start"; }
mkdir -p "$work/data/applications"
cat >"$work/launch.sh" <<LAUNCH
echo \$\$ >"$work/launched.pid"
exec env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 "$program" >"$work/launched.out" 2>"$work/app.log"
LAUNCH
printf '[Desktop Entry]\nType=Application\nName=Quillop\nExec=/bin/sh %s\nStartupNotify=true\n' "$work/launch.sh" \
  >"$work/data/applications/quillop-test.desktop"
: >"$work/app.log"
WAYLAND_DISPLAY=quillop-mutter XDG_DATA_HOME=$work/data GDK_BACKEND=wayland WAYLAND_DEBUG=1 timeout 30 gtk-launch quillop-test \
  </dev/null >"$work/gtk-launch.log" 2>&1 || { cat "$work/gtk-launch.log"; fail "gtk-launch failed"; }
launched() { [ -s "$work/launched.pid" ]; }
wait_until 20 "the launcher to start the program" launched || fail "gtk-launch did not start the program"
app=$(cat "$work/launched.pid")
kill_at_exit "$app"
wait_for "xdg_toplevel@" || fail "no toplevel was created under mutter"
# The token the launcher was given by mutter, and the window's request with it.
done_line=$(grep -m1 -o 'xdg_activation_token_v1@[0-9]*\.done("[^"]*")' "$work/gtk-launch.log") ||
  { tail -n 20 "$work/gtk-launch.log"; fail "gtk-launch was given no activation token"; }
token=${done_line#*done(\"}
token=${token%\")}
wait_for ".activate(\"$token\", " || fail "the window did not ask to be activated with the launcher's token $token"
echo "activated under mutter with the launcher's token $token"
kill -TERM "$app"
wait_until 10 "the launched program to end" process_ended "$app" || fail "the launched program did not end"

said_nothing

# On mutter nested on an X server (its output an X window named "mutter",
# 1024x768, larger than the window, which it places where it likes).
nested() {
  local dir=$work/nested
  mkdir -m 700 "$dir"
  export XDG_RUNTIME_DIR=$dir
  start_xvfb -screen 0 1280x1024x24 -dpi 96 || fail "Xvfb did not start"
  start_session_bus "$dir" || fail "the session bus did not start"
  # No animation: the window is where it shows once it shows.
  export XDG_CONFIG_HOME=$dir/config GSETTINGS_BACKEND=keyfile
  gsettings set org.gnome.desktop.interface enable-animations false
  MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 setpriv --pdeathsig TERM -- mutter --nested --wayland --no-x11 \
    --wayland-display=quillop-nested </dev/null >"$dir/mutter.log" 2>&1 &
  kill_at_exit $!
  wait_until 30 "mutter to make its socket" test -S "$dir/quillop-nested" ||
    { cat "$dir/mutter.log"; fail "nested mutter did not start"; }

  start_program() {
    : >"$work/app.log"
    env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY=quillop-nested XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 \
      "$program" >"$work/app.out" 2>"$work/app.log" &
    app=$!
    kill_at_exit "$app"
    wait_for "xdg_toplevel@" || fail "no toplevel was created under nested mutter"
    wait_until 20 "the window to show on mutter's output" located_twice || fail "the window never showed"
  }
  # The window's top left corner on the output, where its outline is: the
  # first grey pixel down the output's middle, then across below that
  # (mutter's background is blue).
  first_grey() {
    awk '{ c = substr($1, 2) } substr(c, 1, 2) == substr(c, 3, 2) && substr(c, 3, 2) == substr(c, 5, 2) {
      print NR - 1; found = 1; exit } END { exit !found }' <<<"$1"
  }
  locate_window() {
    local points=() i out
    for ((i = 0; i < 384; i++)); do points+=("512,$i"); done
    out=$("$colors" mutter "${points[@]}" 2>/dev/null) && top=$(first_grey "$out") || return 1
    points=()
    for ((i = 0; i < 512; i++)); do points+=("$i,$((top + 300))"); done
    out=$("$colors" mutter "${points[@]}" 2>/dev/null) && left=$(first_grey "$out")
  }
  # Where it stays: the same twice, a moment apart.
  located_twice() {
    local before
    locate_window || return 1
    before=$left,$top
    sleep 0.2
    locate_window && [ "$left,$top" = "$before" ]
  }
  luma() { local c=${1#\#}; echo $(((299 * 16#${c:0:2} + 587 * 16#${c:2:2} + 114 * 16#${c:4:2}) / 1000)); }
  # The protocol log from here on.
  mark() { mark=$(wc -l <"$work/app.log"); }
  logged_since() { local out; out=$(tail -n "+$((mark + 1))" "$work/app.log") && [[ $out == *"$1"* ]]; }
  expect_since() { # REQUEST WHAT
    wait_until 10 "the program to ask $1" logged_since "$1" || fail "$2: no $1 request"
  }
  # The bar's places, in the window's pixels: 3 of border, 27 of bar; the
  # buttons 27 wide at its right, close last.
  bar_y=16 close_x=875 maximise_x=848 minimise_x=821
  click() { xdotool mousemove "$1" "$2" click 1; }
  # With the button held, the pointer nudged about X,Y until CONDITION
  # holds: mutter takes a drag over from the program's request, and motion
  # that comes before it has done so moves nothing.
  nudge_until() { # X Y WHAT CONDITION...
    local x=$1 y=$2 what=$3 i
    shift 3
    for ((i = 0; i < 50; i++)); do
      xdotool mousemove "$((x + i % 2))" "$y"
      "$@" && return 0
      sleep 0.2
    done
    echo "timed out after 10 s: $what" >&2
    return 1
  }
  double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 80 1; }

  start_program
  # The bar, light as the window is, and its caption, dark on it, in the
  # middle of the bar; where the window manager's title bar would be.
  local bar caption
  bar_drawn() {
    bar=$("$colors" mutter "$((left + 100)),$((top + bar_y))" "$((left + 376)),$((top + 6)),140,20") || return 1
    caption=${bar#*$'\n'}
    bar=${bar%%$'\n'*}
    [ "$(luma "$bar")" -gt 180 ] && [ "$(luma "${caption%% *}")" -lt 100 ]
  }
  wait_until 10 "the title bar and its caption to be drawn" bar_drawn ||
    fail "no title bar with its caption: the bar is ${bar:-unread}, the caption's darkest and lightest ${caption:-unread}"
  echo "own title bar drawn, with its caption, at $left,$top of mutter's output"
  said_nothing

  # Resized from its bottom border, by a drag.
  mark
  xdotool mousemove "$((left + 446))" "$((top + 592))" mousedown 1
  expect_since ".resize(" "a press on the bottom border"
  xdotool mousemove "$((left + 446))" "$((top + 610))"
  nudge_until "$((left + 446))" "$((top + 632))" "the program to ask set_window_geometry(0, 0, 892, 6" \
    logged_since "set_window_geometry(0, 0, 892, 6" || fail "a drag of the bottom border 40 pixels down: no resize"
  xdotool mouseup 1
  echo "resized from the bottom border"

  # Maximised by the bar's button, restored by the same button, now at the
  # output's top right; then both by double-clicks on the bar.
  wait_until 10 "the window to show again" located_twice || fail "the window is gone"
  mark
  click "$((left + maximise_x))" "$((top + bar_y))"
  expect_since "set_maximized()" "a click on the maximise button"
  expect_since "set_window_geometry(0, 0, 1024, 768)" "a maximised window"
  # Shown maximised before its bar is clicked there: asked is not yet drawn.
  maximised_on_screen() { located_twice && [ "$left,$top" = 0,0 ]; }
  wait_until 10 "the window to show maximised" maximised_on_screen || fail "the maximised window is at $left,$top"
  mark
  click "$((1024 - 27 - 14))" 13
  expect_since "unset_maximized()" "a click on the restore button"
  expect_since "set_window_geometry(0, 0, 892, 6" "a restored window"
  restored_on_screen() { located_twice && [ "$left,$top" != 0,0 ]; }
  wait_until 10 "the window to show restored" restored_on_screen || fail "the restored window is not drawn"
  mark
  double_click "$((left + 200))" "$((top + bar_y))"
  expect_since "set_maximized()" "a double-click on the bar"
  wait_until 10 "the window to show maximised" maximised_on_screen || fail "the maximised window is at $left,$top"
  mark
  double_click 200 13
  expect_since "unset_maximized()" "a double-click on the maximised window's bar"
  echo "maximised and restored by the button and by double-clicks"

  # Closed by the bar's close button: the program ends as when the window
  # manager closes it.
  wait_until 10 "the window to show restored" restored_on_screen || fail "the restored window is not drawn"
  click "$((left + close_x))" "$((top + bar_y))"
  wait_until 10 "the program to end when its close button was clicked" process_ended "$app" ||
    fail "the close button did not end the program"
  local status
  wait "$app"; status=$?
  echo "closed by its close button: status $status"
  [ "$status" = 0 ] || fail "exit status $status after the close button"
  said_nothing

  # Moved by a drag of the bar, then minimised by its button.
  start_program
  local from_left=$left from_top=$top
  mark
  xdotool mousemove "$((left + 200))" "$((top + bar_y))" mousedown 1 sleep 0.1 \
    mousemove "$((left + 210))" "$((top + bar_y + 10))" sleep 0.1 mousemove "$((left + 240))" "$((top + bar_y + 50))"
  expect_since ".move(" "a drag of the bar"
  moved_once() { locate_window && [ "$left,$top" != "$from_left,$from_top" ]; }
  nudge_until "$((from_left + 240))" "$((from_top + bar_y + 50))" "the window to follow the pointer" moved_once ||
    fail "the window stayed at $from_left,$from_top"
  xdotool mouseup 1
  moved() { located_twice && [ "$left,$top" != "$from_left,$from_top" ]; }
  wait_until 10 "the window to move" moved || fail "the window stayed at $from_left,$from_top"
  echo "moved by its bar from $from_left,$from_top to $left,$top"
  mark
  click "$((left + minimise_x))" "$((top + bar_y))"
  expect_since "set_minimized()" "a click on the minimise button"
  echo "minimised by its button"
  kill -TERM "$app"
  wait_until 10 "the minimised program to end when asked to" process_ended "$app" || fail "the program did not end"
  wait "$app"; status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  said_nothing
}
(nested) || exit 1
echo "all passed"
