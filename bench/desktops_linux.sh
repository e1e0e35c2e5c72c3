#!/usr/bin/env bash
# Quillop where GNOME users run it, against the same window written
# directly against Qt (bench/same_controls_qt.cpp): under GNOME's own
# compositor, mutter, on X11 (mutter --x11 on an Xvfb) and on Wayland
# (mutter --nested, drawing on the Xvfb), in a GNOME session with Debian's
# real desktop portal running, as a GNOME desktop has it. mutter framing a
# window costs every program the same; the ratio of the two says what
# Quillop costs there. Measured from exec, medians: the window mapped and
# its first whole paint; the peak memory; the time from the close request
# (on Wayland, SIGTERM) to the process's end.
# Then Quillop's start with the real portal under a dark setting, on a bare
# X server: "warm", the portal already running, and "cold", started by the
# bus for Quillop's own request, where the answer comes late: the window
# maps and paints at once, and its first whole paint, dark, waits for the
# portal's answer.
#   bench/desktops_linux.sh [BUILD_DIR] [RUNS]
# Prints "start SESSION NAME MAP_MS PAINT_MS PEAK_KIB CLOSE_MS" lines;
# SESSION is mutter-x11, mutter-wayland, portal-warm or portal-cold.
set -euo pipefail
build=${1:-build/linux}
runs=${2:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
. "$source_dir/tools/lib.sh"
bench=$build/bench/window_bench

make_temp_dir work
real_portal_services "$work/services"
programs=("Quillop|$build/ui/quillop|Quillop - \"Quillop\""
          "same_controls|$build/bench/same_controls_qt|Same controls - \"Quillop\"")
column_median() { cut -d' ' -f"$1" "$2" | median; }
report() { # SESSION NAME FILE
  echo "start $1 $2 $(column_median 1 "$3") $(column_median 2 "$3") $(column_median 3 "$3") $(column_median 4 "$3")"
}
portal_running() {
  timeout 30 gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme >/dev/null
}

# One session: an X server, a bus with the real portal, mutter; each
# program started RUNS times in turn (after one start that warms the caches).
measure_under_mutter() { # SESSION DIR
  local session=$1 dir=$2 entry name program title target launcher
  export XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME
  start_xvfb -screen 0 1280x1024x24 -dpi 96
  start_session_bus "$dir" "$work/services"
  portal_running
  if [ "$session" = mutter-x11 ]; then
    setpriv --pdeathsig TERM -- mutter --x11 --replace --sm-disable </dev/null >"$dir/mutter.log" 2>&1 &
    kill_at_exit $!
    managed() { local out; out=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $out == *"window id"* ]]; }
    wait_until 30 "mutter to manage the X server" managed
  else
    setpriv --pdeathsig TERM -- mutter --nested --wayland --no-x11 --wayland-display=wayland-bench \
      </dev/null >"$dir/mutter.log" 2>&1 &
    kill_at_exit $!
    wait_until 30 "mutter to make its Wayland socket" test -S "$dir/wayland-bench"
  fi
  for pass in warm $(seq "$runs"); do
    for entry in "${programs[@]}"; do
      IFS='|' read -r name program title <<<"$entry"
      if [ "$session" = mutter-x11 ]; then
        target=("$title") launcher=(env)
      else
        target=(--inside mutter) launcher=(env -u DISPLAY WAYLAND_DISPLAY=wayland-bench XDG_SESSION_TYPE=wayland)
      fi
      if [ "$pass" = warm ]; then
        "$bench" "${target[@]}" -- "${launcher[@]}" "$program" >/dev/null
      else
        "$bench" "${target[@]}" -- "${launcher[@]}" "$program" >>"$work/$session.$name"
      fi
    done
  done
}

for session in mutter-x11 mutter-wayland; do
  mkdir -m 700 "$work/$session"
  (measure_under_mutter "$session" "$work/$session")
  for entry in "${programs[@]}"; do
    IFS='|' read -r name _ <<<"$entry"
    report "$session" "$name" "$work/$session.$name"
  done
done

# The portal, warm and cold, taken in turn, each start on a new bus (a bus
# just started answers a little slower than one long running: both pay
# that alike); the setting is dark.
mkdir -m 700 "$work/portal"
export XDG_RUNTIME_DIR=$work/portal XDG_CONFIG_HOME=$work/portal/config GSETTINGS_BACKEND=keyfile
export XDG_CURRENT_DESKTOP=GNOME
start_xvfb -screen 0 1280x1024x24 -dpi 96
gsettings set org.gnome.desktop.interface color-scheme prefer-dark
title='Quillop - "Quillop"'
start_on_a_new_bus() { # warm|cold RUN, in a subshell: the bus and its portal go with it
  mkdir -m 700 "$work/portal/$1-$2"
  start_session_bus "$work/portal/$1-$2" "$work/services"
  [ "$1" = cold ] || portal_running
  "$bench" "$title" -- "$build/ui/quillop"
}
(start_on_a_new_bus warm 0) >/dev/null
for run in $(seq "$runs"); do
  (start_on_a_new_bus warm "$run") >>"$work/portal-warm"
  (start_on_a_new_bus cold "$run") >>"$work/portal-cold"
done
report portal-warm Quillop "$work/portal-warm"
report portal-cold Quillop "$work/portal-cold"
