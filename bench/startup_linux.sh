#!/usr/bin/env bash
# Start-up, peak memory and end of Quillop beside the same window written
# directly against Qt (bench/same_controls_qt.cpp) and the least Qt program
# with one window (bench/minimal_qt.cpp), all built the same way, started in
# turn in one run on one Xvfb with a session bus, as every desktop has one,
# so a machine that speeds up or slows down during the run weighs on all
# alike. Each is started in two sessions: a bare X session, and a GNOME one
# (XDG_CURRENT_DESKTOP=GNOME, where Qt would load its GTK theme when
# qt6-gtk-platformtheme is installed, and a stand-in for GNOME's desktop
# portal answers the colour scheme). Measured from exec: the window mapped
# and its first whole paint (every control drawn); the peak memory; the time
# from the close request to the process's end. Then the time from a click
# on Button1 until Memo1 shows the answers, for Quillop and the
# same-controls window. Medians. Last, the instructions each program
# executes from exec to its end after the close request, under callgrind:
# the same work counts the same on a machine whose speed drifts, where
# start-up times of one run differ by a few per cent.
#   bench/startup_linux.sh [BUILD_DIR] [RUNS] [CLICK_RUNS]
# Prints "start SESSION NAME MAP_MS PAINT_MS PEAK_KIB CLOSE_MS",
# "click NAME MS" and "instructions SESSION NAME COUNT" lines; SESSION is
# x11 or gnome.
set -euo pipefail
build=${1:-build/linux}
runs=${2:-20}
click_runs=${3:-6} # starts per program, five clicks each
source_dir=$(cd "$(dirname "$0")/.." && pwd)
. "$source_dir/tools/lib.sh"
bench=$build/bench/window_bench

make_temp_dir work
export XDG_RUNTIME_DIR=$work
start_xvfb -screen 0 1280x1024x24 -dpi 96

start_session_bus "$work"
# No preference: the light face, as a GNOME desktop has by default.
setpriv --pdeathsig TERM -- /usr/bin/python3 "$source_dir/tests/linux/stand_in_portal.py" 0 \
  --ready "$work/portal" </dev/null >/dev/null 2>&1 &
kill_at_exit $!
portal_ready() { [ -s "$work/portal" ]; }
wait_until 20 "the stand-in portal to take its name" portal_ready

sessions=("x11|env -u XDG_CURRENT_DESKTOP"
          "gnome|env XDG_CURRENT_DESKTOP=GNOME")
programs=("Quillop|$build/ui/quillop|Quillop - \"Quillop\""
          "same_controls|$build/bench/same_controls_qt|Same controls - \"Quillop\""
          "minimal|$build/bench/minimal_qt|Minimal")
for session_entry in "${sessions[@]}"; do
  IFS='|' read -r session launcher <<<"$session_entry"
  for entry in "${programs[@]}"; do
    IFS='|' read -r name program title <<<"$entry"
    # shellcheck disable=SC2086 # the launcher is words
    "$bench" "$title" -- $launcher "$program" >/dev/null # warms the caches
    : >"$work/$session.$name"
  done
done
for _ in $(seq "$runs"); do
  for session_entry in "${sessions[@]}"; do
    IFS='|' read -r session launcher <<<"$session_entry"
    for entry in "${programs[@]}"; do
      IFS='|' read -r name program title <<<"$entry"
      # shellcheck disable=SC2086
      "$bench" "$title" -- $launcher "$program" >>"$work/$session.$name"
    done
  done
done
column_median() { cut -d' ' -f"$1" "$2" | median; }
for session_entry in "${sessions[@]}"; do
  IFS='|' read -r session launcher <<<"$session_entry"
  for entry in "${programs[@]}"; do
    IFS='|' read -r name program title <<<"$entry"
    file=$work/$session.$name
    echo "start $session $name $(column_median 1 "$file") $(column_median 2 "$file") $(column_median 3 "$file")" \
      "$(column_median 4 "$file")"
  done
done

# Button1 and Memo1 at 96 pixels per inch: the layout's places scaled by
# 16/19. Five clicks a start: from the sixth on, Memo1 scrolled by its two
# new lines can show the same answers in the same places as before.
for name in Quillop same_controls; do : >"$work/$name.clicks"; done
for _ in $(seq "$click_runs"); do
  for entry in "${programs[@]:0:2}"; do
    IFS='|' read -r name program title <<<"$entry"
    "$bench" --clicks 5 51,125 101,115,580,102 "$title" -- env -u XDG_CURRENT_DESKTOP "$program" |
      cut -d' ' -f5- | tr ' ' '\n' >>"$work/$name.clicks"
  done
done
for name in Quillop same_controls; do
  echo "click $name $(median <"$work/$name.clicks")"
done

for session_entry in "${sessions[@]}"; do
  IFS='|' read -r session launcher <<<"$session_entry"
  for entry in "${programs[@]}"; do
    IFS='|' read -r name program title <<<"$entry"
    # shellcheck disable=SC2086
    "$bench" "$title" -- $launcher valgrind --tool=callgrind --callgrind-out-file="$work/$session.$name.callgrind" \
      "$program" >/dev/null 2>&1
    echo "instructions $session $name $(awk '$1 == "totals:" { print $2 }' "$work/$session.$name.callgrind")"
  done
done
