#!/usr/bin/env bash
# Quillop's start with a session bus that answers, and with one that takes
# connections and never answers (its daemon stopped): the time from exec to
# the window mapped and to its first whole paint (bench/window_bench),
# medians of RUNS starts each, taken in turn; the stuck bus costs the start
# the wait for its answer, and no more.
#   bench/stuck_bus_startup.sh [BUILD_DIR] [RUNS]     (default build/linux 10)
set -euo pipefail
build=${1:-build/linux}
runs=${2:-10}
. "$(dirname "$0")/../tools/lib.sh"
make_temp_dir work
export XDG_RUNTIME_DIR=$work
start_xvfb -screen 0 1280x1024x24 -dpi 96
start_session_bus "$work"
daemon=$SESSION_BUS_PID
on_exit "kill -CONT $daemon 2>/dev/null"
title='Quillop - "Quillop"'
"$build/bench/window_bench" "$title" -- "$build/ui/quillop" >/dev/null # warms the caches
for _ in $(seq "$runs"); do
  kill -CONT "$daemon"
  "$build/bench/window_bench" "$title" -- "$build/ui/quillop" >>"$work/answering"
  kill -STOP "$daemon"
  "$build/bench/window_bench" "$title" -- "$build/ui/quillop" >>"$work/stuck"
done
for bus in answering stuck; do
  map=$(awk '{ print $1 }' "$work/$bus" | median) paint=$(awk '{ print $2 }' "$work/$bus" | median)
  echo "bus $bus: window mapped $map ms, first whole paint $paint ms (medians of $runs)"
done
