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

work=$(mktemp -d)
chmod 700 "$work"
cleanup() { kill "${app:-}" "${weston:-}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"; exit 1; }

export XDG_RUNTIME_DIR=$work
socket=quillop-$$
unset DISPLAY
weston --backend=headless-backend.so --socket="$socket" --scale=2 --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 200); do [ -S "$work/$socket" ] && break; sleep 0.05; done
[ -S "$work/$socket" ] || { cat "$work/weston.log"; fail "weston did not start"; }
export WAYLAND_DISPLAY=$socket

# waits up to 20 s for a line of the client's protocol log
wait_for() {
  for _ in $(seq 400); do
    grep -qF -- "$1" "$work/app.log" 2>/dev/null && return 0
    kill -0 "$app" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# A Wayland session as desktops start programs in it: WAYLAND_DISPLAY and
# no X server, no platform named.
env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=1 "$program" >"$work/app.out" 2>"$work/app.log" &
app=$!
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
for _ in $(seq 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when asked to"
wait "$app"; status=$?
echo "program ended with status $status"
[ "$status" = 0 ] || fail "exit status $status"

app=
