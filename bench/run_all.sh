#!/usr/bin/env bash
# Every measurement in one run, printed as one Markdown table: the searches,
# one click into a memo at growing sizes, and, for both builds, a click end
# to end, start-up time, peak memory, executable size and (Linux) the
# instructions executed from start to close of Quillop beside
# the same window written by hand (bench/same_controls_*.cpp) and the least
# program (bench/minimal_qt.cpp, bench/least_win32.cpp), with Quillop's
# ratio to each. The programs of one build are started in turn in one run.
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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,...
bench_csv() { "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR > 1 && $1 != "" { gsub(/"/, "", $1); print $1, $3, $5 }'; }
unit() { [ "$1" = us ] && echo µs || echo "$1"; }

bench_csv "$linux/bench/searches_bench" >"$work/searches"
QT_QPA_PLATFORM=offscreen bench_csv "$linux/bench/memo_append_bench" --benchmark_filter='/(10|1000|100000)$' >"$work/append"
bench/startup_linux.sh "$linux" "$runs" >"$work/linux"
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

# Each platform's rows.
platform_rows() { # title file quillop_name same_name least_name sizes_file
  local title=$1 file=$2 q=$3 s=$4 l=$5 sizes=$6
  local qc sc
  qc=$(field click "$q" 3 "$file"); sc=$(field click "$s" 3 "$file")
  printf '| one click on Button1 until Memo1 shows the answers, %s | %s ms | %s ms | | %s | |\n' "$title" "$qc" "$sc" "$(ratio "$qc" "$sc")"
  local qm sm lm
  qm=$(field start "$q" 3 "$file"); sm=$(field start "$s" 3 "$file"); lm=$(field start "$l" 3 "$file")
  printf '| start-up to the window mapped, %s (median of %s) | %s ms | %s ms | %s ms | %s | %s |\n' "$title" "$runs" \
    "$qm" "$sm" "$lm" "$(ratio "$qm" "$sm")" "$(ratio "$qm" "$lm")"
  qm=$(field instructions "$q" 3 "$file"); sm=$(field instructions "$s" 3 "$file"); lm=$(field instructions "$l" 3 "$file")
  if [ -n "$qm" ]; then # Linux only: under Wine, callgrind would mostly count Wine
    printf '| instructions from exec to the end after a close request, %s (callgrind) | %s M | %s M | %s M | %s | %s |\n' \
      "$title" "$(millions "$qm")" "$(millions "$sm")" "$(millions "$lm")" "$(ratio "$qm" "$sm")" "$(ratio "$qm" "$lm")"
  fi
  qm=$(field start "$q" 4 "$file"); sm=$(field start "$s" 4 "$file"); lm=$(field start "$l" 4 "$file")
  printf '| peak memory, %s (median) | %s MiB | %s MiB | %s MiB | %s | %s |\n' "$title" "$(mib "$qm")" "$(mib "$sm")" \
    "$(mib "$lm")" "$(ratio "$qm" "$sm")" "$(ratio "$qm" "$lm")"
  qm=$(field size "$q" 3 "$sizes"); sm=$(field size "$s" 3 "$sizes"); lm=$(field size "$l" 3 "$sizes")
  printf '| executable, stripped, %s | %s KiB | %s KiB | %s KiB | %s | %s |\n' "$title" "$qm" "$sm" "$lm" \
    "$(ratio "$qm" "$sm")" "$(ratio "$qm" "$lm")"
}
platform_rows "Linux (Qt 6)" "$work/linux" Quillop same_controls minimal "$work/linux_sizes"
# Windows sizes in KiB, like Linux's.
awk '$1 == "size" { printf "size %s %d\n", $2, $3 / 1024 }' "$work/win32" >"$work/win32_sizes"
platform_rows "Windows under warm Wine" "$work/win32" Quillop same_controls_win32 least_win32 "$work/win32_sizes"
echo
sed -n '/^10,000 clicks/,$p' "$work/win32"
