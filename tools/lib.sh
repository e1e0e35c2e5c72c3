# What the project's shell scripts share. Source it after `set -euo pipefail`:
#   . "$(dirname "$0")/../tools/lib.sh"      (the path from the script to tools/)
#
# Cleaning up: what a script starts or makes goes when it ends, by exit, by a
# failed command under set -e, or by SIGINT, SIGTERM or SIGHUP.
#   on_exit COMMAND...       runs COMMAND at the end; the last registered runs first
#   make_temp_dir NAME       sets $NAME to a new private folder, removed at the end,
#                            and within a second of a script killed outright
#   kill_at_exit PID         at the end: stop_process PID
#   forget_process PID       at the end, no stop_process PID after all: PID has
#                            ended and was waited for, and its number may be
#                            another process's by then
#   stop_process PID         SIGTERM to PID, SIGKILL after 5 s, reaped if a child
#   process_ended PID        true once PID is gone (or a zombie, not yet reaped)
# Do not set an EXIT, INT, TERM or HUP trap of your own beside these.
#
# Waiting, always with a bound:
#   wait_until SECONDS WHAT COMMAND...
#                            runs COMMAND every 50 ms until it succeeds; after
#                            SECONDS says "timed out after SECONDS s: WHAT" on
#                            stderr and returns 1
#
# A step in the background, with a bound and a log:
#   start_bounded SECONDS LOG COMMAND...
#                            starts COMMAND with its output in LOG, in a process
#                            group of its own (timeout's), and sets BOUNDED_PID,
#                            whose exit status is COMMAND's; that status is also
#                            written to LOG.status once COMMAND has ended. After
#                            SECONDS the group is ended and the status is 124;
#                            it also ends with the script, even with one killed
#                            outright, and at the end.
#
# An X server of the script's own:
#   start_xvfb [XVFB_OPTION...]
#                            an Xvfb on a free display (picked at random,
#                            retried if taken), 1280x1024x24 unless the
#                            options give -screen; returns once it
#                            takes connections (at most QUILLOP_XVFB_TIMEOUT s,
#                            default 30), exports DISPLAY, sets XVFB_PID. It ends
#                            with the script, even with one killed outright
#                            (its parent-death signal), and at the end.
#
# A D-Bus session bus of the script's own:
#   start_session_bus DIR [SERVICE_DIR...]
#                            starts one (its configuration and address file in
#                            DIR), gone with the script; exports
#                            DBUS_SESSION_BUS_ADDRESS and sets
#                            SESSION_BUS_PID (its daemon). It activates only the
#                            services whose files are in the SERVICE_DIRs named,
#                            never the machine's own (a real desktop portal
#                            installed here would otherwise answer and keep
#                            its name)
#   real_portal_services DIR makes DIR a service folder for start_session_bus
#                            that offers Debian's real desktop portal
#                            (xdg-desktop-portal, its GTK back end, which reads
#                            GSettings, and its permission store), each started
#                            by the bus when first asked, from the programs
#                            installed
#
# Wine:
#   wine_environment         exports the settings every Wine run here uses:
#                            32-bit, quiet (WINEDEBUG=-all unless set), no Mono
#                            or Gecko installer, no menu entries in $HOME
#   wine_make_prefix DIR LOG makes a fresh 32-bit prefix in DIR (no display, a
#                            crash ends the program instead of opening a dialog),
#                            its output in LOG; returns non-zero if it failed
#
# Numbers:
#   median                   the median of the numbers on stdin, one a line

_lib_exit_commands=()
_lib_traps_pid=""

_lib_run_exit_commands() {
  local status=$? i
  set +e
  trap - EXIT INT TERM HUP
  for ((i = ${#_lib_exit_commands[@]} - 1; i >= 0; i--)); do
    eval "${_lib_exit_commands[i]}"
  done
  _lib_exit_commands=()
  return "$status"
}

on_exit() {
  # A subshell has no traps of its parent's, and must not run its commands.
  if [ "$_lib_traps_pid" != "$BASHPID" ]; then
    _lib_traps_pid=$BASHPID
    _lib_exit_commands=()
    trap _lib_run_exit_commands EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
  fi
  _lib_exit_commands+=("$*")
}

make_temp_dir() {
  local dir owner=$BASHPID
  dir=$(mktemp -d "${TMPDIR:-/tmp}/quillop-XXXXXX")
  chmod 700 "$dir"
  printf -v "$1" '%s' "$dir"
  on_exit "rm -rf '$dir'"
  # SIGKILL runs no trap: a watcher removes the folder once the script is gone.
  (while kill -0 "$owner" 2>/dev/null; do sleep 1; done; rm -rf "$dir") </dev/null >/dev/null 2>&1 &
  kill_at_exit $!
}

# True once PID is gone or a zombie (kill -0 still reaches a zombie).
process_ended() {
  local state
  kill -0 "$1" 2>/dev/null || return 0
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 0
  [ "${state%% *}" = Z ]
}

stop_process() {
  local pid=$1 i
  kill "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    process_ended "$pid" && break
    sleep 0.05
  done
  process_ended "$pid" || kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

kill_at_exit() { on_exit "stop_process $1"; }

forget_process() {
  local kept=() command
  for command in "${_lib_exit_commands[@]}"; do
    [ "$command" = "stop_process $1" ] || kept+=("$command")
  done
  _lib_exit_commands=("${kept[@]}")
}

wait_until() {
  local seconds=$1 what=$2 end
  shift 2
  end=$((SECONDS + seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$end" ]; then
      echo "timed out after $seconds s: $what" >&2
      return 1
    fi
    sleep 0.05
  done
}

start_bounded() {
  local seconds=$1 log=$2
  shift 2
  rm -f "$log.status"
  # timeout passes a signal it gets on to its whole group, and gets one when
  # this subshell ends.
  (status=0
   setpriv --pdeathsig TERM -- timeout --kill-after=10 "$seconds" "$@" >"$log" 2>&1 </dev/null || status=$?
   echo "$status" >"$log.status.new" && mv "$log.status.new" "$log.status"
   exit "$status") &
  BOUNDED_PID=$!
  kill_at_exit "$BOUNDED_PID"
}

_lib_display_number_written() { grep -q $'^[0-9]\+$' "$1" 2>/dev/null; }
_lib_display_number_written_or_ended() { _lib_display_number_written "$1" || process_ended "$2"; }
# xdpyinfo waits for the server's answer as long as it takes: ask in turns
# of a few seconds.
_lib_display_answers() { timeout 5 xdpyinfo -display "$1" >/dev/null 2>&1; }

# One Xvfb on display $1; sets XVFB_PID and returns 0 once it answers.
_lib_try_xvfb() {
  local number=$1 limit=$2 number_file
  shift 2
  number_file=$(mktemp "${TMPDIR:-/tmp}/quillop-display-XXXXXX")
  # setpriv's parent-death signal outlives its exec of Xvfb: a script killed
  # with SIGKILL, which runs no trap, still takes its X server with it.
  setpriv --pdeathsig TERM -- Xvfb ":$number" -displayfd 3 "$@" \
    3>"$number_file" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_until "$limit" "Xvfb on :$number to start" \
    _lib_display_number_written_or_ended "$number_file" "$XVFB_PID" 2>/dev/null
  if ! _lib_display_number_written "$number_file"; then
    rm -f "$number_file"
    stop_process "$XVFB_PID"
    return 1
  fi
  rm -f "$number_file"
  # It says its number once it listens; a loaded machine may still be slow
  # to answer the first client.
  if ! wait_until "$limit" "Xvfb on :$number to take connections" _lib_display_answers ":$number"; then
    stop_process "$XVFB_PID"
    return 1
  fi
}

# The display number is picked here, at random among many, not by Xvfb's
# -displayfd search: that search keeps the sockets of every number it tried,
# and once a busy machine has a hundred or so X servers a new one runs out
# of descriptors and never answers its clients. A number in use makes Xvfb
# exit at once, and another is tried.
start_xvfb() {
  local options=(-screen 0 1280x1024x24) option attempt number limit=${QUILLOP_XVFB_TIMEOUT:-30}
  for option in "$@"; do [ "$option" = -screen ] && options=(); done
  # -noreset: without it the server resets when its last client leaves, as
  # the check below does, and a program connecting meanwhile is turned away.
  options+=(-nolisten tcp -noreset "$@")
  for ((attempt = 1; attempt <= 10; attempt++)); do
    number=$((1000 + RANDOM % 30000))
    [ -e "/tmp/.X$number-lock" ] && continue
    if _lib_try_xvfb "$number" "$limit" "${options[@]}"; then
      kill_at_exit "$XVFB_PID"
      export DISPLAY=:$number
      return 0
    fi
  done
  echo "Xvfb did not start on any of 10 free-looking displays" >&2
  return 1
}

start_session_bus() {
  local dir=$1 service_dir service_dirs=""
  shift
  for service_dir in "$@"; do
    service_dirs+="  <servicedir>$(cd "$service_dir" && pwd)</servicedir>"$'\n'
  done
  cat >"$dir/session-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=$dir</listen>
  <auth>EXTERNAL</auth>
$service_dirs  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  setpriv --pdeathsig TERM -- dbus-daemon --config-file="$dir/session-bus.conf" --nofork \
    --nosyslog --print-address=3 3>"$dir/bus" </dev/null >/dev/null 2>&1 &
  SESSION_BUS_PID=$!
  kill_at_exit "$SESSION_BUS_PID"
  _lib_bus_address_written() { [ -s "$dir/bus" ]; }
  wait_until 20 "the session bus to say its address" _lib_bus_address_written || return 1
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

real_portal_services() {
  local dir=$1 service
  mkdir -p "$dir"
  for service in org.freedesktop.portal.Desktop=/usr/libexec/xdg-desktop-portal \
    org.freedesktop.impl.portal.desktop.gtk=/usr/libexec/xdg-desktop-portal-gtk \
    org.freedesktop.impl.portal.PermissionStore=/usr/libexec/xdg-permission-store; do
    printf '[D-BUS Service]\nName=%s\nExec=%s\n' "${service%%=*}" "${service#*=}" >"$dir/${service%%=*}.service"
  done
}

wine_environment() {
  export WINEARCH=win32
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

wine_make_prefix() {
  local dir=$1 log=$2
  wine_environment
  # Without a display, so that the first boot opens no windows.
  (unset DISPLAY
   export WINEPREFIX=$dir
   timeout 300 wine wineboot.exe --init &&
     timeout 60 wine reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
     timeout 120 wineserver -w) </dev/null >"$log" 2>&1
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
