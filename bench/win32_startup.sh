#!/usr/bin/env bash
# Quillop.exe beside the same window written directly against Win32
# (bench/same_controls_win32.cpp, with Quillop.exe's resources) and the
# least Win32 program (bench/least_win32.cpp), all built by CMake with
# Quillop.exe's compiler, options and linker (bench/CMakeLists.txt) and
# stripped, as the zip and the installer ship Quillop.exe. Under a warm
# Wine, started in turn in one run: the time from exec to the window mapped
# and to its first whole paint, the peak memory and the time from the close
# request to the process's end (medians); then the time from a click on
# Button1 until Memo1 shows the answers; then that 10,000 clicks per button
# keep all 20,000 lines.
#   bench/win32_startup.sh [RUNS] [CLICK_RUNS]
# in the build folder build/win32, or QUILLOP_WIN32_BUILD.
# Prints "size NAME BYTES", "start NAME MAP_MS PAINT_MS PEAK_KIB CLOSE_MS"
# and "click NAME MS" lines.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
click_runs=${2:-6} # starts per program, five clicks each
build=${QUILLOP_WIN32_BUILD:-build/win32}
mkdir -p "$build/bench"
out=$(cd "$build/bench" && pwd)

cmake --preset win32 -B "$build" -DQUILLOP_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target Quillop least_win32 same_controls_win32 window_test >/dev/null
for name in Quillop least_win32 same_controls_win32; do
  exe=$build/bench/$name.exe
  [ "$name" = Quillop ] && exe=$build/ui/Quillop.exe
  i686-w64-mingw32-strip -o "$out/$name.stripped.exe" "$exe"
  echo "size $name $(stat -c %s "$out/$name.stripped.exe")"
done
# Starts programs and watches their X windows; Wine's windows are X windows.
c++ -O2 -std=c++17 -I. bench/window_bench.cpp tests/linux/x11_windows.cpp -o "$out/window_bench" -lX11 -lXtst
bench=$out/window_bench

# A prefix of our own (copied from the tests' one when there is one) and an
# X server of our own, so nothing else's windows are in the way.
. tools/lib.sh
wine_environment
export WINEPREFIX=$out/prefix
if [ ! -d "$WINEPREFIX" ]; then
  if [ -d "$build/wine/prefix" ]; then
    cp -a "$build/wine/prefix" "$WINEPREFIX"
  else
    make_temp_dir boot
    wine_make_prefix "$WINEPREFIX" "$boot/wineboot.log" || { cat "$boot/wineboot.log"; exit 1; }
  fi
fi
make_temp_dir work
start_xvfb -screen 0 1280x1024x24 -dpi 96
on_exit "wineserver -k >/dev/null 2>&1"
wineserver -p   # warm: the server stays between runs
timeout 120 wine cmd /c exit >/dev/null 2>&1 || true
# Managed windows, as on a desktop, even in a copy of the tests' prefix
# (cmake/wine-run.sh makes those unmanaged on its own Xvfb).
timeout 60 wine reg.exe delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true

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
  file=$work/$name
  echo "start $name $(cut -d' ' -f1 "$file" | median) $(cut -d' ' -f2 "$file" | median)" \
    "$(cut -d' ' -f3 "$file" | median) $(cut -d' ' -f4 "$file" | median)"
done

# Button1 and Memo1 at 96 pixels per inch, in the client area, which is
# Wine's X window; five clicks a start, as in bench/startup_linux.sh.
for name in Quillop same_controls_win32; do : >"$work/$name.clicks"; done
for _ in $(seq "$click_runs"); do
  for entry in "${programs[@]:0:2}"; do
    IFS='|' read -r name title <<<"$entry"
    "$bench" --clicks 5 51,125 101,115,580,102 "$title" -- wine "$out/$name.stripped.exe" | cut -d' ' -f5- |
      tr ' ' '\n' >>"$work/$name.clicks"
  done
done
for name in Quillop same_controls_win32; do
  echo "click $name $(median <"$work/$name.clicks")"
done

echo
echo "10,000 clicks per button, every line kept in order:"
result=$(timeout 600 wine "$build/tests/window_test.exe" --gtest_filter="*TenThousandClicks*" 2>&1 || true)
grep -E "^\[ +(OK|FAILED) " <<<"$result" || echo "no result: $result"
