#!/usr/bin/env bash
# Every measurement in one run, printed as one Markdown table: the searches,
# one click into a memo at growing sizes, start-up time and peak memory of
# both programs beside their least-program floors, and executable sizes.
# Expects the linux and win32 presets to be built (tools/test.sh does that).
#   bench/run_all.sh [RUNS]     RUNS start-ups of each program (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}

row() { printf '| %s | %s |\n' "$1" "$2"; }
# Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,...
bench_rows() {
  "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR > 1 && $1 != "" {
    gsub(/"/, "", $1); printf "| %s | %.2f %s |\n", $1, $3, ($5 == "us" ? "µs" : $5) }'
}
stripped_size() {
  local copy
  copy=$(mktemp)
  cp "$2" "$copy"
  "$1" "$copy"
  stat -c %s "$copy"
  rm -f "$copy"
}

echo "| measurement | figure |"
echo "| --- | --- |"
bench_rows build/linux/bench/searches_bench
QT_QPA_PLATFORM=offscreen bench_rows build/linux/bench/memo_append_bench --benchmark_filter='/(10|1000|100000)$'

bench/startup_linux.sh build/linux "$runs" | awk 'NR > 1 {
  printf "| start-up to window mapped, Linux, %s (median of %s) | %s ms |\n", $1, '"$runs"', $2
  printf "| peak memory, Linux, %s | %.1f MiB |\n", $1, $3 / 1024 }'
if [ -x bench/win32_startup.sh ] && [ -f build/win32/ui/Quillop.exe ]; then
  bench/win32_startup.sh build/win32 "$runs" | sed -n 's/^| /| /p'
fi

row "Quillop (Linux), stripped" "$(( $(stripped_size strip build/linux/ui/Quillop) / 1024 )) KiB"
[ -f build/win32/ui/Quillop.exe ] &&
  row "Quillop.exe (Windows), stripped" "$(( $(stripped_size i686-w64-mingw32-strip build/win32/ui/Quillop.exe) / 1024 )) KiB"
