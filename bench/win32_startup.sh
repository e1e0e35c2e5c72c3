#!/usr/bin/env bash
# Measures Quillop.exe beside the least Win32 program (bench/least_win32.cpp)
# under a warm Wine: stripped size, time from exec to the window being mapped,
# peak memory; then that 10,000 clicks per button keep all 20,000 lines.
#   bench/win32_startup.sh [RUNS]     (default 10 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=build/win32
out=$build/bench
mkdir -p "$out"

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Quillop window_test >/dev/null
# The same compiler, linker and flags as Quillop.exe (cmake/mingw-w64-i686.cmake).
i686-w64-mingw32-g++-win32 -specs=cmake/mingw-w64-lld.specs -fno-use-linker-plugin -Os -ffunction-sections \
  -fdata-sections -static -mwindows -Wl,--gc-sections bench/least_win32.cpp -o "$out/least_win32.exe"
i686-w64-mingw32-strip -o "$out/Quillop.stripped.exe" "$build/ui/Quillop.exe"
i686-w64-mingw32-strip -o "$out/least_win32.stripped.exe" "$out/least_win32.exe"

# A prefix of our own (copied from the tests' one when there is one) and an
# X server of our own, so nothing else's windows are in the way.
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$PWD/$out/prefix
if [ ! -d "$WINEPREFIX" ]; then
  if [ -d "$build/wine/prefix" ]; then cp -a "$build/wine/prefix" "$WINEPREFIX"; else wineboot -i >/dev/null 2>&1; fi
fi
display=:$((RANDOM % 400 + 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
trap 'wineserver -k >/dev/null 2>&1; kill $xvfb 2>/dev/null' EXIT
sleep 1
wineserver -p   # warm: the server stays between runs
wine cmd /c exit >/dev/null 2>&1 || true
# Managed windows, as on a desktop, even in a copy of the tests' prefix
# (cmake/wine-run.sh makes those unmanaged on its own Xvfb).
wine reg.exe delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true

# One start: prints "milliseconds peak_kB" once the window with this title is mapped.
start_once() {  # $1 program, $2 title
  local t0 t1 pid win=""
  t0=$(date +%s%N)
  wine "$1" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$win" ]; do
    win=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1 || true)
    [ -n "$win" ] || sleep 0.005
  done
  t1=$(date +%s%N)
  sleep 0.3 # let it settle before reading its peak
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo "$(( (t1 - t0) / 1000000 )) $peak"
}

measure() {  # $1 label, $2 program, $3 title
  start_once "$2" "$3" >/dev/null # warm-up, not counted
  local all=()
  for _ in $(seq "$runs"); do all+=("$(start_once "$2" "$3")"); done
  printf '%s\n' "${all[@]}" | sort -n | awk -v label="$1" -v size="$(stat -c %s "$4")" '
    { ms[NR] = $1; kb[NR] = $2; if ($2 > peak) peak = $2 }
    END { printf "%-14s %8d B %9d ms %9d ms %9d kB\n", label, size, ms[int((NR + 1) / 2)], ms[NR], peak }'
}

printf '%-14s %10s %12s %12s %12s\n' program stripped "median map" "slowest map" "peak RSS"
measure Quillop.exe "$build/ui/Quillop.exe" 'Quillop - "Quillop"' "$out/Quillop.stripped.exe"
measure least_win32 "$out/least_win32.exe" 'Least Win32' "$out/least_win32.stripped.exe"

echo
echo "10,000 clicks per button, every line kept in order:"
wine "$build/tests/window_test.exe" --gtest_filter="*TenThousandClicks*" 2>&1 | grep -E "^\[ +(OK|FAILED) "
