#!/usr/bin/env bash
# Runs a Windows program under Wine; the win32 build's CMAKE_CROSSCOMPILING_EMULATOR.
#   cmake/wine-run.sh PROGRAM.exe [ARGS...]   run it, exit with its exit code
#   cmake/wine-run.sh --stop [BUILD_DIR]      end the build folder's Wine session now
#
# Each build folder gets its own 32-bit prefix, BUILD_DIR/wine/prefix, made on
# first use (10-20 s). Programs share one session per build folder: a
# persistent wineserver and an Xvfb of our own, whatever DISPLAY says, so
# that tests run from a desktop read the pixels they would read in CI. To
# show the windows on a display of the caller's (a desktop, or a test's own
# X server with a window manager), name it in QUILLOP_WINE_DISPLAY; a session
# keeps the display it started with (--stop first to change it).
# Without a warm session every run
# would pay about a second for Wine's services to start and, holding the
# output, to stop again; with one, a test program starts in a few hundredths.
# A keeper process ends the session once no program has run for
# QUILLOP_WINE_IDLE seconds (default 30).
# BUILD_DIR is the folder above PROGRAM holding CMakeCache.txt, unless
# QUILLOP_WINE_DIR names the state folder directly. Logs: BUILD_DIR/wine/log.
set -uo pipefail

. "$(dirname "$0")/../tools/lib.sh"
wine_environment

die() { echo "wine-run: $*" >&2; exit 125; }

state_dir_for() {  # $1: a path inside the build folder
  if [ -n "${QUILLOP_WINE_DIR:-}" ]; then echo "$QUILLOP_WINE_DIR"; return; fi
  local d
  d=$(cd "$(dirname "$1")" 2>/dev/null && pwd -P) || return 1
  while [ "$d" != / ]; do
    [ -f "$d/CMakeCache.txt" ] && { echo "$d/wine"; return; }
    d=$(dirname "$d")
  done
  return 1
}

set_paths() {
  S=$1
  export WINEPREFIX=$S/prefix
  LOG=$S/log
  SESSION=$S/session   # "DISPLAY KEEPER_PID ASKED" while a session runs; ASKED: QUILLOP_WINE_DISPLAY or -
}

# Callers hold $S/setup.lock.
ensure_prefix() {
  [ -f "$S/prefix.ready" ] && return 0
  wineserver -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX" "$S/managed" "$S/take-focus.set"
  echo "wine-run: creating the Wine prefix $WINEPREFIX" >&2
  if ! wine_make_prefix "$WINEPREFIX" "$LOG/prefix.log" 8>&- 9>&-; then
    cat "$LOG/prefix.log" >&2
    die "could not create the Wine prefix (log: $LOG/prefix.log)"
  fi
  touch "$S/prefix.ready"
}

# The keeper's pid, if it runs; a zombie or a reused pid has another cmdline.
keeper_pid() {
  local display pid
  [ -f "$SESSION" ] && read -r display pid _ <"$SESSION" &&
    grep -qa -- --keeper "/proc/$pid/cmdline" 2>/dev/null && echo "$pid"
}

# Starts the keeper, which owns the session, and waits until it is ready.
# It runs in a session of its own and is nobody's child, so ctest ending a
# test that timed out does not end the session the other tests share.
ensure_session() {
  keeper_pid >/dev/null && return 0
  rm -f "$SESSION" "$S/keeper.failed"
  (setsid bash "$0" --keeper "$S" </dev/null >>"$LOG/session.log" 2>&1 8>&- 9>&- &)
  local i
  for ((i = 0; i < 600; i++)); do
    [ -f "$SESSION" ] && return 0
    [ -f "$S/keeper.failed" ] && break
    sleep 0.1
  done
  tail -n 20 "$LOG/session.log" >&2
  die "the Wine session did not start (log: $LOG/session.log)"
}

keeper() {
  local asked=${QUILLOP_WINE_DISPLAY:-} idle=${QUILLOP_WINE_IDLE:-30} why=""
  fail() { touch "$S/keeper.failed"; why=$1; exit 1; }
  end_session() { why=${1:-}; exit 0; }
  on_exit 'echo "$(date "+%F %T") session ended${why:+: $why}"'
  on_exit 'rm -f "$SESSION"'
  echo "$(date '+%F %T') session starting"

  if [ -n "$asked" ]; then
    export DISPLAY=$asked
  else
    # Its parent-death signal ends it with a keeper that was killed outright.
    start_xvfb -screen 0 "${QUILLOP_XVFB_SCREEN:-1280x1024x24}" || fail "Xvfb did not start"
  fi

  wineserver -k >/dev/null 2>&1   # a leftover server would not stay up
  on_exit 'wineserver -k >/dev/null 2>&1'
  wineserver -p || fail "wineserver -p failed"

  # With no window manager, Wine waits 2 s for one whenever a window is
  # hidden or destroyed; on an Xvfb of our own its windows are unmanaged
  # instead. On a display the caller names (tools/run.sh --windows on the
  # desktop) a window manager handles them as usual. The setting is kept in
  # the prefix: set or removed when the kind of display changes.
  local managed=default
  [ -z "$asked" ] && managed=N
  if [ "$(cat "$S/managed" 2>/dev/null)" != "$managed" ]; then
    if [ "$managed" = N ]; then
      wine reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f ||
        fail "could not make the windows unmanaged"
    else
      wine reg.exe delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f   # fails when it was never set
    fi
    echo "$managed" >"$S/managed"
  fi
  # With Wine's default UseTakeFocus, icewm's WM_TAKE_FOCUS requests make
  # the X server drop a Wine window's own focus request at random: the
  # window has no keyboard focus after start, minimise and restore. Other
  # window managers take the focus as well without it.
  if [ ! -f "$S/take-focus.set" ]; then
    wine reg.exe add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f ||
      fail "could not set Wine's UseTakeFocus"
    touch "$S/take-focus.set"
  fi
  # Wine's own services start with the session's first program and keep that
  # program's stderr; let them get the log, not a test's output.
  wine cmd.exe /c exit || fail "wine does not start"

  touch "$S/last-run"
  echo "$DISPLAY $$ ${asked:--}" >"$SESSION"
  echo "$(date '+%F %T') session ready on display $DISPLAY"

  local now last
  exec 8>"$S/users.lock"
  while :; do
    sleep 2 8>&- & wait $!   # a signal ends the wait at once, not after the sleep
    [ -z "$asked" ] && process_ended "$XVFB_PID" && end_session "Xvfb died"
    # A display the caller named goes with the caller (a test's own X server).
    [ -n "$asked" ] && ! xdpyinfo -display "$asked" >/dev/null 2>&1 && end_session "the display $asked went away"
    # Runs in progress hold users.lock shared; idle means none for a while.
    if flock -n -x 8; then
      now=$(date +%s)
      last=$(stat -c %Y "$S/last-run" 2>/dev/null || echo 0)
      [ $((now - last)) -ge "$idle" ] && end_session
      flock -u 8
    fi
  done
}

stop_session() {
  local pid
  exec 8>"$S/users.lock"
  flock -w 900 -x 8 || die "runs in progress in $S did not end within 15 minutes"
  pid=$(keeper_pid) || return 0
  kill "$pid"
  keeper_gone() { ! [ -f "$SESSION" ] || ! grep -qa -- --keeper "/proc/$pid/cmdline" 2>/dev/null; }
  wait_until 30 "the Wine session's keeper (pid $pid) to end" keeper_gone || die "could not stop the Wine session"
}

case "${1:-}" in
  --keeper)
    set_paths "$2"
    keeper
    ;;
  --stop)
    S=$(state_dir_for "${2:-.}/CMakeCache.txt") || die "no build folder at ${2:-.}"
    set_paths "$S"
    [ -d "$S" ] && stop_session
    exit 0
    ;;
  "" | -*)
    echo "usage: $0 PROGRAM.exe [ARGS...] | --stop [BUILD_DIR]" >&2
    exit 2
    ;;
esac

program=$1
shift
[ -f "$program" ] || die "no such program: $program"
S=$(state_dir_for "$program") || die "$program is not inside a CMake build folder; set QUILLOP_WINE_DIR"
set_paths "$S"
mkdir -p "$LOG" || die "cannot create $LOG"

exec 8>"$S/users.lock" 9>"$S/setup.lock"
flock -w 900 -s 8 || die "the Wine session of $S stayed locked for 15 minutes (--stop waiting on a run?)"
flock -w 900 -x 9 || die "another run kept setting up $S for 15 minutes"
ensure_prefix
ensure_session
exec 9>&-
read -r DISPLAY _ session_asked <"$SESSION" || die "the Wine session ended while starting"
[ "${session_asked:--}" = "${QUILLOP_WINE_DISPLAY:--}" ] ||
  die "the Wine session of $S runs on ${session_asked/#-/an X server of its own}, not on ${QUILLOP_WINE_DISPLAY:-an X server of its own}; end it first: $0 --stop"
export DISPLAY
touch "$S/last-run"

# stderr goes through an unlinked file, not straight to the caller: a helper
# Wine starts for the program (explorer.exe, the desktop) keeps the stderr it
# was born with after the program ends, and a pipe held that way would keep
# ctest waiting. stdout loses the CR of each CRLF, so gtest's test list
# reads as it does on Linux.
err=$(mktemp "$S/stderr.XXXXXX") || die "cannot create a file in $S"
exec 5>"$err" 6<"$err"
rm -f "$err"
wine "$program" "$@" 2>&5 5>&- 6>&- 8>&- 9>&- | tr -d '\r'
status=${PIPESTATUS[0]}
exec 5>&-
tr -d '\r' <&6 >&2
touch "$S/last-run"
exit "$status"
