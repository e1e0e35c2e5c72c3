#!/usr/bin/env bash
# Fuzzes the layout reader for SECONDS (default 60), starting from the real
# layout, and prints how far it got. A crash, hang, leak or unexpected
# exception fails the run and leaves the input in the fuzz build folder.
#   fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/fuzz}

corpus=$build/corpus
mkdir -p "$corpus" "$build/findings"
cp "$build/ui/U_Quillop.dfm" "$corpus/main-window.dfm"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
"$build/fuzz/layout_fuzzer" "$corpus" -dict=fuzz/layout.dict -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/findings/" \
  2>"$build/fuzz.log" || { tail -60 "$build/fuzz.log"; exit 1; }
grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "$build/fuzz.log" | tail -3
grep -E 'cov: [0-9]+' -o "$build/fuzz.log" | tail -1
