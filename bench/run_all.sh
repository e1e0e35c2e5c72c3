#!/usr/bin/env bash
# Every measurement in one run, printed as one Markdown table: the searches,
# one click into a memo at growing sizes, start-up time and peak memory of
# both programs beside their least-program floors, and executable sizes.
# Expects the linux preset to be built (tools/test.sh does that); builds what
# the Windows part needs itself.
#   bench/run_all.sh [RUNS]     RUNS start-ups of each program (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}

# Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,...
bench_rows() {
  "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR > 1 && $1 != "" {
    gsub(/"/, "", $1); printf "| %s | %.2f %s |\n", $1, $3, ($5 == "us" ? "µs" : $5) }'
}

echo "| measurement | figure |"
echo "| --- | --- |"
bench_rows build/linux/bench/searches_bench
QT_QPA_PLATFORM=offscreen bench_rows build/linux/bench/memo_append_bench --benchmark_filter='/(10|1000|100000)$'

bench/startup_linux.sh build/linux "$runs" | awk 'NR > 1 {
  printf "| start-up to window mapped, Linux, %s (median of %s) | %s ms |\n", $1, '"$runs"', $2
  printf "| peak memory, Linux, %s | %.1f MiB |\n", $1, $3 / 1024 }'
# Rows of "program size B median ms slowest ms peak kB".
bench/win32_startup.sh "$runs" | awk '$3 == "B" {
  printf "| start-up to window mapped, Windows under warm Wine, %s (median of %s) | %s ms |\n", $1, '"$runs"', $4
  printf "| peak memory, Windows under Wine, %s | %.1f MiB |\n", $1, $8 / 1024
  printf "| %s, stripped | %d KiB |\n", $1, $2 / 1024 }'

copy=$(mktemp)
strip -o "$copy" build/linux/ui/quillop
printf '| Quillop (Linux), stripped | %d KiB |\n' $(( $(stat -c %s "$copy") / 1024 ))
rm -f "$copy"
