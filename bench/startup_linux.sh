#!/usr/bin/env bash
# Start-up time (exec to window mapped) and peak memory of Quillop beside
# the same window written directly against Qt (bench/same_controls_qt.cpp)
# and the least Qt program with one window (bench/minimal_qt.cpp), all built
# the same way, started in turn in one run on one Xvfb, so a machine that
# speeds up or slows down during the run weighs on all alike. Then the time
# from a click on Button1 until Memo1 shows the answers, for Quillop and the
# same-controls window, also in turn. Medians; peak memory is the largest
# resident size the program reached before it ended. Last, the instructions
# each program executes from exec to its end after the close request, under
# callgrind: the same work counts the same on a machine whose speed drifts,
# where start-up times of one run differ by a few per cent.
#   bench/startup_linux.sh [BUILD_DIR] [RUNS] [CLICK_RUNS]
# Prints "start NAME MAP_MS PEAK_KIB", "click NAME MS" and
# "instructions NAME COUNT" lines.
set -euo pipefail
build=${1:-build/linux}
runs=${2:-20}
click_runs=${3:-6} # starts per program, five clicks each
bench=$build/bench/window_bench

work=$(mktemp -d)
cleanup() { kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR=$work
chmod 700 "$work"

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

programs=("Quillop|$build/ui/quillop|Quillop - \"Quillop\""
          "same_controls|$build/bench/same_controls_qt|Same controls - \"Quillop\""
          "minimal|$build/bench/minimal_qt|Minimal")
for entry in "${programs[@]}"; do
  IFS='|' read -r name program title <<<"$entry"
  "$bench" "$title" -- "$program" >/dev/null # warms the caches
  : >"$work/$name"
done
for _ in $(seq "$runs"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name program title <<<"$entry"
    "$bench" "$title" -- "$program" >>"$work/$name"
  done
done
for entry in "${programs[@]}"; do
  IFS='|' read -r name program title <<<"$entry"
  echo "start $name $(cut -d' ' -f1 "$work/$name" | median) $(cut -d' ' -f2 "$work/$name" | median)"
done

# Button1 and Memo1 at 96 pixels per inch: the layout's places scaled by
# 16/19. Five clicks a start: from the sixth on, Memo1 scrolled by its two
# new lines can show the same answers in the same places as before.
for name in Quillop same_controls; do : >"$work/$name.clicks"; done
for _ in $(seq "$click_runs"); do
  for entry in "${programs[@]:0:2}"; do
    IFS='|' read -r name program title <<<"$entry"
    "$bench" --clicks 5 51,125 101,115,580,102 "$title" -- "$program" | cut -d' ' -f3- | tr ' ' '\n' \
      >>"$work/$name.clicks"
  done
done
for name in Quillop same_controls; do
  echo "click $name $(median <"$work/$name.clicks")"
done

for entry in "${programs[@]}"; do
  IFS='|' read -r name program title <<<"$entry"
  "$bench" "$title" -- valgrind --tool=callgrind --callgrind-out-file="$work/$name.callgrind" "$program" \
    >/dev/null 2>&1
  echo "instructions $name $(awk '$1 == "totals:" { print $2 }' "$work/$name.callgrind")"
done
