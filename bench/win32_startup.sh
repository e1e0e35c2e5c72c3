#!/usr/bin/env bash
# Quillop.exe beside the same window written directly against Win32
# (bench/same_controls_win32.cpp, with Quillop.exe's resources) and the
# least Win32 program (bench/least_win32.cpp), all built with Quillop.exe's
# compiler, linker and flags and stripped, as the zip and the installer ship
# Quillop.exe. Under a warm Wine, started in turn in one run: the time from
# exec to the window mapped and the peak memory (medians); then the time
# from a click on Button1 until Memo1 shows the answers; then that 10,000
# clicks per button keep all 20,000 lines.
#   bench/win32_startup.sh [RUNS] [CLICK_RUNS]
# in the build folder build/win32, or QUILLOP_WIN32_BUILD.
# Prints "size NAME BYTES", "start NAME MAP_MS PEAK_KIB" and "click NAME MS"
# lines.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
click_runs=${2:-6} # starts per program, five clicks each
build=${QUILLOP_WIN32_BUILD:-build/win32}
out=$build/bench
mkdir -p "$out"

cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target Quillop window_test >/dev/null
# The same compiler, linker and flags as Quillop.exe (cmake/mingw-w64-i686.cmake,
# ui/CMakeLists.txt).
cc=(i686-w64-mingw32-g++-win32 -specs=cmake/mingw-w64-lld.specs -fno-use-linker-plugin -Os -ffunction-sections
    -fdata-sections -static -static-libgcc -static-libstdc++ -mwindows -Wl,--gc-sections
    -Wl,--major-os-version,6 -Wl,--minor-os-version,1 -Wl,--major-subsystem-version,6
    -Wl,--minor-subsystem-version,1)
"${cc[@]}" bench/least_win32.cpp -o "$out/least_win32.exe"
# Quillop.exe's icon, manifest and version information, from its build.
i686-w64-mingw32-windres -I "$build/ui" -I ui -O coff -i ui/Quillop.rc -o "$out/Quillop.res"
"${cc[@]}" bench/same_controls_win32.cpp "$out/Quillop.res" -o "$out/same_controls_win32.exe"
for name in Quillop least_win32 same_controls_win32; do
  exe=$out/$name.exe
  [ "$name" = Quillop ] && exe=$build/ui/Quillop.exe
  i686-w64-mingw32-strip -o "$out/$name.stripped.exe" "$exe"
  echo "size $name $(stat -c %s "$out/$name.stripped.exe")"
done
# Starts programs and watches their X windows; Wine's windows are X windows.
c++ -O2 -std=c++17 -I. bench/window_bench.cpp tests/linux/x11_windows.cpp -o "$out/window_bench" -lX11 -lXtst
bench=$out/window_bench

# A prefix of our own (copied from the tests' one when there is one) and an
# X server of our own, so nothing else's windows are in the way.
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$PWD/$out/prefix
if [ ! -d "$WINEPREFIX" ]; then
  if [ -d "$build/wine/prefix" ]; then
    cp -a "$build/wine/prefix" "$WINEPREFIX"
  else
    # Its server must be gone before ours starts below.
    (unset DISPLAY; wine wineboot.exe --init && wineserver -w) </dev/null >/dev/null 2>&1
  fi
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
trap 'wineserver -k >/dev/null 2>&1; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
wineserver -p   # warm: the server stays between runs
wine cmd /c exit >/dev/null 2>&1 || true
# Managed windows, as on a desktop, even in a copy of the tests' prefix
# (cmake/wine-run.sh makes those unmanaged on its own Xvfb).
wine reg.exe delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

programs=("Quillop|Quillop - \"Quillop\""
          "same_controls_win32|Same controls - \"Quillop\""
          "least_win32|Least Win32")
for entry in "${programs[@]}"; do
  IFS='|' read -r name title <<<"$entry"
  "$bench" "$title" -- wine "$out/$name.stripped.exe" >/dev/null # warms the caches
  : >"$work/$name"
done
for _ in $(seq "$runs"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name title <<<"$entry"
    "$bench" "$title" -- wine "$out/$name.stripped.exe" >>"$work/$name"
  done
done
for entry in "${programs[@]}"; do
  IFS='|' read -r name title <<<"$entry"
  echo "start $name $(cut -d' ' -f1 "$work/$name" | median) $(cut -d' ' -f2 "$work/$name" | median)"
done

# Button1 and Memo1 at 96 pixels per inch, in the client area, which is
# Wine's X window; five clicks a start, as in bench/startup_linux.sh.
for name in Quillop same_controls_win32; do : >"$work/$name.clicks"; done
for _ in $(seq "$click_runs"); do
  for entry in "${programs[@]:0:2}"; do
    IFS='|' read -r name title <<<"$entry"
    "$bench" --clicks 5 51,125 101,115,580,102 "$title" -- wine "$out/$name.stripped.exe" | cut -d' ' -f3- |
      tr ' ' '\n' >>"$work/$name.clicks"
  done
done
for name in Quillop same_controls_win32; do
  echo "click $name $(median <"$work/$name.clicks")"
done

echo
echo "10,000 clicks per button, every line kept in order:"
wine "$build/tests/window_test.exe" --gtest_filter="*TenThousandClicks*" 2>&1 | grep -E "^\[ +(OK|FAILED) "
