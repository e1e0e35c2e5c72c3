#!/usr/bin/env bash
# The real program when what it stands on fails: the X server or the
# Wayland compositor going away while it runs, a session bus that takes
# connections and never answers, a low memory limit, a request to end
# before its window is up. Each case: the exit status, and the lines on
# stderr, which are all the user sees.
#   program_when_its_world_fails.sh PROGRAM PROBE [plain|sanitized]
# (sanitized: AddressSanitizer's shadow memory is more address space than a
# memory limit leaves, and the memory cases are left out)
set -uo pipefail
program=$1 probe=$2 address_space=${3:-plain}
title='Quillop - "Quillop"'
. "$(dirname "$0")/../../tools/lib.sh"
make_temp_dir work
export XDG_RUNTIME_DIR=$work
unset WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP
failed=0

# check NAME STATUS EXPECTED_STDERR: the program's end against what it must be.
check() {
  local name=$1 expected_status=$2 expected=$3 err
  err=$(cat "$work/err")
  if [ "$status" != "$expected_status" ] || [ "$err" != "$expected" ]; then
    echo "FAILED $name: exit $status, stderr:"
    printf '%s\n' "$err" | sed 's/^/  | /'
    echo "  expected exit $expected_status and stderr:"
    printf '%s\n' "$expected" | sed 's/^/  | /'
    failed=1
  else
    echo "ok $name: exit $status${expected:+, \"$expected\"}"
  fi
}

# ends NAME PID: waits at most 20 s for the program to end, and sets $status.
ends() {
  if wait_until 20 "the program to end ($1)" process_ended "$2"; then
    wait "$2"; status=$?
  else
    status=timeout
    stop_process "$2"
  fi
}

x_focus_is_a_window() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ -n "$focus" ] && [ "$focus" != 1 ]
}

# The X server goes while a memo has the focus (the case that crashed,
# in the windows' destruction after Qt's own exit(1)).
x_server_goes() {
  (start_xvfb
   "$program" >"$work/out" 2>"$work/err" </dev/null &
   app=$!
   kill_at_exit "$app"
   "$probe" "$title" >/dev/null || exit 2
   xdotool mousemove 400 500 click 1
   wait_until 10 "the click to give the window the focus" x_focus_is_a_window || exit 2
   xdotool type abc
   echo "$DISPLAY" >"$work/display"
   stop_process "$XVFB_PID"
   ends "the X server went" "$app"
   exit "$status")
  status=$?
  check x-server-goes 1 "Quillop: the connection to the display '$(cat "$work/display")' was lost"
}

# The same under weston. The client's protocol log (WAYLAND_DEBUG) says when
# its window is drawn; it shares stderr, its lines start with "[".
toplevel_drawn_or_ended() { grep -qF "attach(" "$work/log" 2>/dev/null || process_ended "$app"; }
compositor_goes() {
  local socket=quillop-$$ weston app
  setpriv --pdeathsig TERM -- weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --no-config >"$work/weston.log" 2>&1 &
  weston=$!
  kill_at_exit "$weston"
  wait_until 10 "weston to make its socket" test -S "$work/$socket" || { failed=1; return; }
  env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 "$program" >"$work/out" 2>"$work/log" </dev/null &
  app=$!
  kill_at_exit "$app"
  wait_until 20 "the window to be drawn" toplevel_drawn_or_ended
  stop_process "$weston"
  ends "the compositor went" "$app"
  grep -v '^\[' "$work/log" >"$work/err"
  check compositor-goes 1 "Quillop: the connection to the display '$socket' (Wayland) was lost"
}

# A session bus whose daemon is stopped: connections are taken, nothing is
# answered. The window comes up all the same (within a second or so: the
# bound here is only against waiting for ever), and closes with 0.
bus_is_stuck() {
  local name=$1 desktop=$2
  (start_xvfb
   mkdir -p "$work/bus-$name"
   start_session_bus "$work/bus-$name"
   kill -STOP "$SESSION_BUS_PID"
   on_exit "kill -CONT $SESSION_BUS_PID"
   XDG_CURRENT_DESKTOP=$desktop "$program" >"$work/out" 2>"$work/err" </dev/null &
   app=$!
   kill_at_exit "$app"
   "$probe" "$title" >/dev/null || { echo "no window in 20 s" >>"$work/err"; exit 2; }
   kill -TERM "$app"
   ends "asked to end" "$app"
   exit "$status")
  status=$?
  check "$name" 0 ""
}

# Under a limit on the address space (KiB; stack KiB for new threads).
# Too little for a thread: one line, status 1, no hang. Enough: the window
# comes up, paints what is typed (the painting helper a fill waits for
# starts), and closes with 0.
memory_limited() {
  local name=$1 limit=$2 stack=$3 expected_status=$4 expected=$5
  if [ "$address_space" = sanitized ]; then
    echo "left out $name: a sanitized program"
    return
  fi
  (start_xvfb
   (ulimit -v "$limit" -s "$stack" && exec "$program") >"$work/out" 2>"$work/err" </dev/null &
   app=$!
   kill_at_exit "$app"
   if [ "$expected_status" = 0 ]; then
     "$probe" "$title" >/dev/null || { echo "no window in 20 s" >>"$work/err"; exit 2; }
     xdotool mousemove 400 500 click 1 type abc
     kill -TERM "$app"
   fi
   ends "$name" "$app"
   exit "$status")
  status=$?
  check "$name" "$expected_status" "$expected"
}

# A request to end while Qt waits for a display that takes the connection
# and never answers (its X server stopped): the program has started and
# shown nothing; it ends with 0 and says nothing.
connection_pending() {
  local listening
  listening=$(ss -xlH) || return 1
  awk -v name="@/tmp/.X11-unix/X${DISPLAY#:}" '$5 == name && $3 > 0 { found = 1 } END { exit !found }' <<<"$listening"
}
signal_during_start() {
  local signal=$1
  (start_xvfb
   kill -STOP "$XVFB_PID"
   on_exit "kill -CONT $XVFB_PID"
   "$program" >"$work/out" 2>"$work/err" </dev/null &
   app=$!
   kill_at_exit "$app"
   wait_until 20 "the program to connect to the X server" connection_pending || exit 2
   kill "-$signal" "$app"
   ends "SIG$signal during start-up" "$app"
   exit "$status")
  status=$?
  check "sig$signal-during-start-up" 0 ""
}

x_server_goes
compositor_goes
bus_is_stuck stuck-bus ""
bus_is_stuck stuck-bus-gnome GNOME
memory_limited no-room-for-a-thread 400000 1000000 1 \
  "Quillop: out of memory or threads: a thread could not be started (Resource temporarily unavailable)"
memory_limited address-space-100-MB 100000 8192 1 \
  "Quillop: out of memory or threads: a thread could not be started (Resource temporarily unavailable)"
memory_limited address-space-250-MB 250000 8192 0 ""
for signal in TERM INT HUP; do signal_during_start "$signal"; done
exit $failed
