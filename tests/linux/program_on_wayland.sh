#!/usr/bin/env bash
# The real program on a Wayland compositor of its own (weston, headless, at
# a scale of 2), with no X server: its toplevel is created with the window's
# title and the program's app id and drawn at the compositor's scale, and a
# request to end closes it with exit status 0. Then on GNOME's compositor,
# started from GTK's launcher: the window asks to be activated with the
# launcher's token. (Without a compositor, see
# program_without_a_display.sh.)
#   program_on_wayland.sh PROGRAM APP_ID
set -uo pipefail
program=$1 app_id=$2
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

kill -TERM "$app"
wait_until 10 "the program to end when asked to (SIGTERM)" process_ended "$app" || fail "the program did not end when asked to"
wait "$app"; status=$?
echo "program ended with status $status"
[ "$status" = 0 ] || fail "exit status $status"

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
