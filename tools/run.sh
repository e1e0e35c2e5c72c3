#!/usr/bin/env bash
# Sets up, builds and starts Quillop: only what building and running the
# program needs, no test tools.
#   tools/run.sh             the native Linux program, built in build/app
#   tools/run.sh --windows   the 32-bit Windows program, built in build/app-win32, under Wine
# The builds are the program alone (no tests, no benchmarks), in folders of
# their own, so tools/test.sh's build/linux and build/win32 keep theirs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quillop is a desktop program and there is no display here (DISPLAY is not set)." >&2
  echo "Start it from a graphical session; to build and run the tests instead, use tools/test.sh." >&2
  exit 1
fi

program_only=(-DQUILLOP_BUILD_TESTS=OFF -DQUILLOP_BUILD_BENCH=OFF)
jobs=$(nproc)
case "${1:-}" in
  "")
    tools/setup.sh run
    cmake --preset linux -B build/app "${program_only[@]}" >/dev/null
    cmake --build build/app -j "$jobs"
    exec build/app/ui/quillop
    ;;
  --windows)
    tools/setup.sh windows-run
    cmake --preset win32 -B build/app-win32 "${program_only[@]}" >/dev/null
    cmake --build build/app-win32 -j "$jobs"
    # A session left from an earlier run may still show on another display.
    cmake/wine-run.sh --stop build/app-win32
    # On the desktop's display: wine-run.sh takes an X server of its own unless told.
    QUILLOP_WINE_DISPLAY=${DISPLAY:-} exec cmake/wine-run.sh build/app-win32/ui/Quillop.exe
    ;;
  *)
    echo "usage: tools/run.sh [--windows]" >&2
    exit 2
    ;;
esac
