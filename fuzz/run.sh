#!/usr/bin/env bash
# Fuzzes for SECONDS each (default 60) and prints how far each got:
#   layout_fuzzer         the whole layout reader, which builds the window's
#                         widgets on Qt's offscreen platform, starting from
#                         the real layout;
#   layout_parser_fuzzer  the layout's parser and property reader alone, with
#                         no window system, starting from the real layout's
#                         form and controls, each on its own.
# A crash, hang, leak or unexpected exception fails the run and leaves the
# input in the fuzz build folder's findings/.
#   fuzz/run.sh [SECONDS] [BUILD_DIR] [FUZZER...]     (default: both fuzzers)
# Each starts from the minimised corpus kept in the tree, fuzz/corpus/FUZZER
# (read only), and writes what it finds to the build folder's corpus/.
# QUILLOP_FUZZ_JOBS=N runs N processes per fuzzer (libFuzzer's -fork) on one
# corpus, for long runs on all cores; QUILLOP_FUZZ_MERGE=1 then adds to the
# tree's corpus the inputs that reach what it did not (libFuzzer's -merge=1),
# to be committed:
#   QUILLOP_FUZZ_JOBS=$(nproc) QUILLOP_FUZZ_MERGE=1 fuzz/run.sh 3600 build/fuzz layout_parser_fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/fuzz}
shift $(($# < 2 ? $# : 2))
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(layout_fuzzer layout_parser_fuzzer)
jobs=${QUILLOP_FUZZ_JOBS:-1}

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
mkdir -p "$build/findings"

# The real layout's form with its own properties, and each of its controls
# as a layout of its own: short inputs that hold every construct.
split_layout() { # LAYOUT DIR
  awk -v dir="$2" '
    /^  object / { name = $2; sub(/:$/, "", name); part = dir "/" name ".dfm"; inside = 1 }
    inside { line = $0; sub(/^  /, "", line); print line > part
             if ($0 == "  end") { close(part); inside = 0 }
             next }
    $0 != "end" { print > (dir "/form.dfm") }
    END { print "end" > (dir "/form.dfm") }' "$1"
}

for fuzzer in "${fuzzers[@]}"; do
  corpus=$build/corpus/$fuzzer
  mkdir -p "$corpus"
  case $fuzzer in
    layout_fuzzer)
      cp "$build/ui/U_Quillop.dfm" "$corpus/main-window.dfm"
      options=(-max_len=16384 -timeout=10) ;;
    layout_parser_fuzzer)
      split_layout "$build/ui/U_Quillop.dfm" "$corpus"
      # Longer inputs find nothing the short ones do not and halve the speed.
      options=(-max_len=1024 -timeout=5) ;;
    *) echo "fuzz/run.sh: no fuzzer named '$fuzzer'" >&2; exit 2 ;;
  esac
  fork=()
  [ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
  log=$build/$fuzzer.log
  kept=fuzz/corpus/$fuzzer
  "$build/fuzz/$fuzzer" "$corpus" "$kept" -dict=fuzz/layout.dict -max_total_time="$seconds" -rss_limit_mb=2048 \
    "${options[@]}" "${fork[@]}" -print_final_stats=1 -artifact_prefix="$build/findings/$fuzzer-" 2>"$log" ||
    { tail -60 "$log"; exit 1; }
  if [ "${QUILLOP_FUZZ_MERGE:-0}" = 1 ]; then
    "$build/fuzz/$fuzzer" -merge=1 "${options[@]}" "$kept" "$corpus" 2>"$build/$fuzzer-merge.log" ||
      { tail -20 "$build/$fuzzer-merge.log"; exit 1; }
    grep -h 'MERGE-OUTER: [0-9]* new files' "$build/$fuzzer-merge.log" | sed "s|^MERGE-OUTER:|$kept:|" || true
  fi
  # The log read whole, then picked from; a fork run prints no final
  # statistics, only its progress lines.
  report=$(grep -E '^stat::|cov: [0-9]+' "$log" || true)
  echo "$fuzzer:"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' <<<"$report" || true
  progress=$(grep -E 'cov: [0-9]+' <<<"$report" || true)
  echo "${progress##*$'\n'}"
done
