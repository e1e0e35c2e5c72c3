#!/usr/bin/env bash
# Sets up, builds and starts Quillop.
#   tools/run.sh             the native Linux program
#   tools/run.sh --windows   the 32-bit Windows program, under Wine
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quillop is a desktop program and there is no display here (DISPLAY is not set)." >&2
  echo "Start it from a graphical session; to build and run the tests instead, use tools/test.sh." >&2
  exit 1
fi

jobs=$(nproc)
case "${1:-}" in
  "")
    tools/setup.sh native
    cmake --preset linux >/dev/null
    cmake --build --preset linux -j "$jobs"
    exec build/linux/ui/Quillop
    ;;
  --windows)
    tools/setup.sh windows
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j "$jobs" --target Quillop
    # A test session left running has an invisible display of its own; end
    # it so the window comes to this one.
    cmake/wine-run.sh --stop build/win32
    exec cmake/wine-run.sh build/win32/ui/Quillop.exe
    ;;
  *)
    echo "usage: tools/run.sh [--windows]" >&2
    exit 2
    ;;
esac
