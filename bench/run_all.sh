#!/usr/bin/env bash
# Every measurement in one run, printed as one Markdown table: the searches,
# one click into a memo at growing sizes, and, for both builds, a click end
# to end, start-up to the window mapped and to its first whole paint, peak
# memory, the close request to the process's end, executable size and
# (Linux) the instructions executed from start to close, on a bare X
# session and (Linux) on a GNOME one, of Quillop beside the same window
# written by hand (bench/same_controls_*.cpp) and the least program
# (bench/minimal_qt.cpp, bench/least_win32.cpp), with Quillop's ratio to
# each, and Quillop on GNOME against Quillop on the bare session; Quillop
# and the same window under mutter, on X11 and Wayland, and Quillop with
# the real portal cold and warm (half as many starts). The programs of one
# build are started in turn in one run.
# Expects the linux preset to be built (tools/test.sh does that); builds what
# the Windows part needs itself.
#   bench/run_all.sh [RUNS]     RUNS start-ups of each program (default 60: with
#                               20, the ratios of one run vary by a few per cent)
# QUILLOP_LINUX_BUILD and QUILLOP_WIN32_BUILD name other build folders than
# build/linux and build/win32.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-60}
linux=${QUILLOP_LINUX_BUILD:-build/linux}
. tools/lib.sh
make_temp_dir work

# Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,...
bench_csv() { "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR > 1 && $1 != "" { gsub(/"/, "", $1); print $1, $3, $5 }'; }
unit() { [ "$1" = us ] && echo µs || echo "$1"; }

bench_csv "$linux/bench/searches_bench" >"$work/searches"
QT_QPA_PLATFORM=offscreen bench_csv "$linux/bench/memo_append_bench" --benchmark_filter='/(10|1000|100000)$' >"$work/append"
bench/startup_linux.sh "$linux" "$runs" >"$work/linux"
bench/desktops_linux.sh "$linux" "$(( (runs + 1) / 2 ))" >"$work/desktops"
bench/win32_startup.sh "$runs" >"$work/win32"

stripped_size() { # prints KiB
  local copy=$work/stripped
  strip -o "$copy" "$1"
  echo $(( $(stat -c %s "$copy") / 1024 ))
}
{
  echo "size Quillop $(stripped_size "$linux/ui/quillop")"
  echo "size same_controls $(stripped_size "$linux/bench/same_controls_qt")"
  echo "size minimal $(stripped_size "$linux/bench/minimal_qt")"
} >"$work/linux_sizes"

field() { awk -v kind="$1" -v name="$2" -v n="$3" '$1 == kind && $2 == name { print $n }' "$4"; }
millions() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1e6 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b != "") printf "%.3f", a / b }'; }

echo "| measurement | Quillop | same controls | least program | Quillop ÷ same controls | Quillop ÷ least program |"
echo "| --- | --- | --- | --- | --- | --- |"
while read -r name time unit_; do
  [ "$unit_" = ns ] && time=$(awk -v t="$time" 'BEGIN { print t / 1000 }') unit_=us
  printf '| %s into a TStringList | %.2f %s | | | | |\n' "$name" "$time" "$(unit "$unit_")"
done <"$work/searches"
printf '| one Button1 click into Memo1 holding 10 / 1,000 / 100,000 lines (Qt, in the process) | %s µs | | | | |\n' \
  "$(awk '{ printf "%s%.0f", (NR > 1 ? " / " : ""), $2 }' "$work/append")"

# A row of the three programs' values and Quillop's ratios:
# row TITLE UNIT Q S L [FORMAT]
row() {
  local title=$1 unit=$2 q=$3 s=$4 l=$5
  local show_l=${l:+$l $unit}
  printf '| %s | %s %s | %s %s | %s | %s | %s |\n' "$title" "$q" "$unit" "$s" "$unit" "$show_l" "$(ratio "$q" "$s")" \
    "$(ratio "$q" "$l")"
}
# start lines: "start [SESSION] NAME MAP PAINT PEAK CLOSE"; for Windows there
# is no session field.
start_field() { # file session-or-empty name n (1 map, 2 paint, 3 peak, 4 close)
  awk -v s="$2" -v name="$3" -v n="$4" '$1 == "start" && (s == "" ? $2 == name && NF == 6 : $2 == s && $3 == name) {
    print (s == "" ? $(2 + n) : $(3 + n)) }' "$1"
}
linux_rows() {
  local f=$work/linux s n value q sm lm
  q=$(field click Quillop 3 "$f"); sm=$(field click same_controls 3 "$f")
  row "one click on Button1 until Memo1 shows the answers, Linux (Qt 6)" ms "$q" "$sm" ""
  for s in x11 gnome; do
    local session="bare X session"; [ "$s" = gnome ] && session="GNOME session"
    for n in 1 2; do
      local what="window mapped"; [ "$n" = 2 ] && what="first whole paint"
      [ "$s" = gnome ] && [ "$n" = 1 ] && continue
      row "start-up to the $what, Linux (Qt 6), $session (median of $runs)" ms "$(start_field "$f" $s Quillop $n)" \
        "$(start_field "$f" $s same_controls $n)" "$(start_field "$f" $s minimal $n)"
    done
    q=$(awk -v s=$s '$1 == "instructions" && $2 == s && $3 == "Quillop" { print $4 }' "$f")
    sm=$(awk -v s=$s '$1 == "instructions" && $2 == s && $3 == "same_controls" { print $4 }' "$f")
    lm=$(awk -v s=$s '$1 == "instructions" && $2 == s && $3 == "minimal" { print $4 }' "$f")
    row "instructions from exec to the end after a close request, Linux (Qt 6), $session (callgrind)" M \
      "$(millions "$q")" "$(millions "$sm")" "$(millions "$lm")"
    row "peak memory, Linux (Qt 6), $session (median)" MiB "$(mib "$(start_field "$f" $s Quillop 3)")" \
      "$(mib "$(start_field "$f" $s same_controls 3)")" "$(mib "$(start_field "$f" $s minimal 3)")"
  done
  row "close request to the process's end, Linux (Qt 6), bare X session (median)" ms \
    "$(start_field "$f" x11 Quillop 4)" "$(start_field "$f" x11 same_controls 4)" "$(start_field "$f" x11 minimal 4)"
  row "executable, stripped, Linux (Qt 6)" KiB "$(field size Quillop 3 "$work/linux_sizes")" \
    "$(field size same_controls 3 "$work/linux_sizes")" "$(field size minimal 3 "$work/linux_sizes")"
}
# Under mutter, GNOME's compositor, in a GNOME session with the real portal;
# and Quillop's start with that portal warm and cold (bench/desktops_linux.sh).
desktop_rows() {
  local f=$work/desktops s title desktop_runs=$(( (runs + 1) / 2 ))
  for s in mutter-x11 mutter-wayland; do
    title="under mutter on X11"; [ "$s" = mutter-wayland ] && title="under mutter on Wayland"
    # On Wayland the window is a client of mutter, which draws it in its own
    # X window: the map is no X event there.
    if [ "$s" = mutter-x11 ]; then
      row "start-up to the window mapped, Linux (Qt 6), $title (median of $desktop_runs)" ms \
        "$(start_field "$f" $s Quillop 1)" "$(start_field "$f" $s same_controls 1)" ""
    fi
    row "start-up to the first whole paint, Linux (Qt 6), $title (median of $desktop_runs)" ms \
      "$(start_field "$f" $s Quillop 2)" "$(start_field "$f" $s same_controls 2)" ""
    row "peak memory, Linux (Qt 6), $title (median)" MiB "$(mib "$(start_field "$f" $s Quillop 3)")" \
      "$(mib "$(start_field "$f" $s same_controls 3)")" ""
  done
}
windows_rows() {
  local f=$work/win32 title="Windows under warm Wine"
  row "one click on Button1 until Memo1 shows the answers, $title" ms "$(field click Quillop 3 "$f")" \
    "$(field click same_controls_win32 3 "$f")" ""
  row "start-up to the window mapped, $title (median of $runs)" ms "$(start_field "$f" "" Quillop 1)" \
    "$(start_field "$f" "" same_controls_win32 1)" "$(start_field "$f" "" least_win32 1)"
  row "start-up to the first whole paint, $title (median of $runs)" ms "$(start_field "$f" "" Quillop 2)" \
    "$(start_field "$f" "" same_controls_win32 2)" "$(start_field "$f" "" least_win32 2)"
  row "peak memory, $title (median)" MiB "$(mib "$(start_field "$f" "" Quillop 3)")" \
    "$(mib "$(start_field "$f" "" same_controls_win32 3)")" "$(mib "$(start_field "$f" "" least_win32 3)")"
  row "close request to the process's end, $title (median)" ms "$(start_field "$f" "" Quillop 4)" \
    "$(start_field "$f" "" same_controls_win32 4)" "$(start_field "$f" "" least_win32 4)"
  row "executable, stripped, $title" B "$(field size Quillop 3 "$f")" "$(field size same_controls_win32 3 "$f")" \
    "$(field size least_win32 3 "$f")"
}
linux_rows
desktop_rows
windows_rows
echo
f=$work/linux
printf 'Quillop on a GNOME session ÷ on a bare X session: first whole paint %s, peak memory %s, instructions %s\n' \
  "$(ratio "$(start_field "$f" gnome Quillop 2)" "$(start_field "$f" x11 Quillop 2)")" \
  "$(ratio "$(start_field "$f" gnome Quillop 3)" "$(start_field "$f" x11 Quillop 3)")" \
  "$(ratio "$(awk '$1 == "instructions" && $2 == "gnome" && $3 == "Quillop" { print $4 }' "$f")" \
           "$(awk '$1 == "instructions" && $2 == "x11" && $3 == "Quillop" { print $4 }' "$f")")"
f=$work/desktops
printf 'Quillop with the real portal under a dark setting, cold (started by the bus for its request) ÷ warm: window mapped %s (%s ms, %s ms), first whole paint, dark, %s (%s ms, %s ms)\n' \
  "$(ratio "$(start_field "$f" portal-cold Quillop 1)" "$(start_field "$f" portal-warm Quillop 1)")" \
  "$(start_field "$f" portal-cold Quillop 1)" "$(start_field "$f" portal-warm Quillop 1)" \
  "$(ratio "$(start_field "$f" portal-cold Quillop 2)" "$(start_field "$f" portal-warm Quillop 2)")" \
  "$(start_field "$f" portal-cold Quillop 2)" "$(start_field "$f" portal-warm Quillop 2)"
echo
sed -n '/^10,000 clicks/,$p' "$work/win32"
