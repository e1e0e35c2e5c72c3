#!/usr/bin/env bash
# Sets up, builds and starts Quillop: only what building and running the
# program needs, no test tools.
#   tools/run.sh             the native Linux program, built in build/app
#   tools/run.sh --windows   the 32-bit Windows program, built in build/app-win32, under Wine
#   tools/run.sh --web       the page, built in build/app-web and served on 127.0.0.1 (no display needed)
# The builds are the program alone (no tests, no benchmarks), in folders of
# their own, so tools/test.sh's build/linux and build/win32 keep theirs.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

if [ "${1:-}" != --web ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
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
  --web)
    tools/setup.sh web
    cmake --preset web -B build/app-web "${program_only[@]}" >/dev/null
    cmake --build build/app-web -j "$jobs"
    port=${QUILLOP_WEB_PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
    address="http://127.0.0.1:$port/"
    python3 -m http.server --bind 127.0.0.1 --directory build/app-web/site "$port" >/dev/null 2>&1 &
    server=$!
    kill_at_exit "$server"
    server_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
    server_answers_or_ended() { server_answers || process_ended "$server"; }
    wait_until 10 "the web server on port $port" server_answers_or_ended || true
    if process_ended "$server" || ! server_answers; then
      echo "The web server could not start on port $port." >&2
      exit 1
    fi
    echo "Quillop is served at $address (Ctrl+C stops it)"
    if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && command -v xdg-open >/dev/null; then
      xdg-open "$address" >/dev/null 2>&1 || true
    fi
    wait "$server"
    ;;
  *)
    echo "usage: tools/run.sh [--windows|--web]" >&2
    exit 2
    ;;
esac
