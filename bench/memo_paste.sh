#!/usr/bin/env bash
# A large paste into a memo (bench/memo_paste_bench.cpp) on an X server of
# its own: Quillop's Memo1 against a plain QPlainTextEdit of its size and
# font, RUNS times each in turn; prints the median time until the window
# has painted again, the median peak memory, and Quillop's ratios.
#   bench/memo_paste.sh [MEGABYTES] [RUNS] [BUILD_DIR]   (default 100 3 build/linux)
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-100} runs=${2:-3} build=${3:-build/linux}
. tools/lib.sh
make_temp_dir work
export XDG_RUNTIME_DIR=$work
start_xvfb
export QT_QPA_PLATFORM=xcb
"$build/bench/memo_paste_bench" hold "$megabytes" >"$work/holder" &
kill_at_exit $!
holding() { grep -qs holding "$work/holder"; }
wait_until 60 "the text to be on the clipboard" holding
for ((i = 0; i < runs; i++)); do
  for kind in plain quillop; do
    "$build/bench/memo_paste_bench" "$kind" | tee -a "$work/$kind"
  done
done
median_of() { awk -v n="$2" '{ print $n }' "$work/$1" | median; }
plain_ms=$(median_of plain 3) quillop_ms=$(median_of quillop 3)
plain_kb=$(median_of plain 6) quillop_kb=$(median_of quillop 6)
awk -v mb="$megabytes" -v pm="$plain_ms" -v qm="$quillop_ms" -v pk="$plain_kb" -v qk="$quillop_kb" 'BEGIN {
  printf "paste of %d MB, median of the runs: plain %d ms, %d kB peak; Quillop %d ms, %d kB peak\n", mb, pm, pk, qm, qk
  printf "Quillop / plain: time %.2f, peak memory %.2f\n", qm / pm, qk / pk }'
