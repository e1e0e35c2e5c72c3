#!/usr/bin/env bash
# Start-up time (exec to window mapped) and peak memory of Quillop beside
# the least Qt program with one window, built the same way, in one run, on
# one Xvfb. Prints the median of RUNS starts of each.
#   bench/startup_linux.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/linux}
runs=${2:-20}
probe=$build/tests/x11_window_probe

work=$(mktemp -d)
cleanup() { kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR=$work

# One start: prints "milliseconds-to-map peak-RSS-KiB".
measure() {
  local program=$1 title=$2
  local start end pid
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss" "$program" 2>/dev/null &
  pid=$!
  "$probe" "$title" >/dev/null
  end=$(date +%s%N)
  "$probe" "$title" --close >/dev/null
  wait "$pid"
  echo "$(( (end - start) / 1000000 )) $(cat "$work/rss")"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

printf '%-10s %12s %14s\n' program "map (ms)" "peak RSS (KiB)"
programs=("Quillop|$build/ui/quillop|Quillop - \"Quillop\"" "minimal|$build/bench/minimal_qt|Minimal")
for entry in "${programs[@]}"; do
  IFS='|' read -r name program title <<<"$entry"
  measure "$program" "$title" >/dev/null # warm the caches
  : >"$work/$name"
done
# Interleaved, so a machine that speeds up or slows down during the run
# weighs on both alike.
for _ in $(seq "$runs"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name program title <<<"$entry"
    measure "$program" "$title" >>"$work/$name"
  done
done
for entry in "${programs[@]}"; do
  IFS='|' read -r name program title <<<"$entry"
  printf '%-10s %12s %14s\n' "$name" "$(cut -d' ' -f1 "$work/$name" | median)" "$(cut -d' ' -f2 "$work/$name" | median)"
done
