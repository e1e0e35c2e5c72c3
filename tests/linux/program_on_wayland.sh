#!/usr/bin/env bash
# The real program on a Wayland compositor of its own (weston, headless, at
# a scale of 2), with no X server: its toplevel is created with the window's
# title and the program's app id and drawn at the compositor's scale, and a
# request to end closes it with exit status 0. (Without a compositor, see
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
