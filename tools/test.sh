#!/usr/bin/env bash
# Sets up, builds and runs every test suite (docs/testing.md: what it runs,
# and how long it takes).
# Each preset is built once, one after another with every core, and each
# suite starts as soon as what it runs is built, beside the next builds and
# the other suites: every test owns its X server, session bus and Wine
# session. The packages or the release, which build their own, start first.
# A suite's output goes to build/test-logs/SUITE.log and is printed once the
# suite has ended; the first suite that fails stops the run, its log printed
# last.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh

tools/setup.sh native web windows package
jobs=$(nproc)
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

build() { cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"; }

declare -A suite_pid=() suite_start=()
# suite NAME COMMAND...: runs COMMAND in the background, bounded to 30 minutes.
suite() {
  local name=$1
  shift
  start_bounded 1800 "$logs/$name.log" "$@"
  suite_pid[$name]=$BOUNDED_PID suite_start[$name]=$EPOCHSECONDS
  echo "== $name started: $*"
}
# Prints the log of every suite that has ended; stops at one that failed.
# A suite has ended once it has written its status (a process's number is
# soon another's on a busy machine).
report_ended_suites() {
  local name status took
  for name in "${!suite_pid[@]}"; do
    [ -e "$logs/$name.log.status" ] || continue
    status=$(cat "$logs/$name.log.status")
    took=$(($(stat -c %Y "$logs/$name.log.status") - suite_start[$name]))
    forget_process "${suite_pid[$name]}"
    unset "suite_pid[$name]"
    echo "== $name: its log ($logs/$name.log)"
    cat "$logs/$name.log"
    if [ "$status" != 0 ]; then
      [ "$status" = 124 ] && echo "tools/test.sh: $name did not end within 30 minutes" >&2
      echo "tools/test.sh: FAILED: $name (status $status after $took s); its log is above and in $logs/$name.log" >&2
      exit 1
    fi
    echo "== $name passed in $took s"
  done
}

# The packages, each from a build of its own, checked by lintian, rpmlint,
# desktop-file-validate and appstreamcli. Under CI, instead, a release
# rebuilt from two clones at different paths, a minute apart, the second
# under another time zone, locale and umask, is the same byte for byte, and
# so are the packages made from its tarball inside another git repository;
# the first release's .deb and MSI (under Wine) are installed, the installed
# program started, and removed again; the tarball builds with
# dpkg-buildpackage and rpmbuild -ta, lintian and rpmlint clean; one's MSI
# over the other's leaves one program; signing and the static runtime are
# checked.
if [ "${CI:-}" = true ]; then
  suite release packaging/check-release.sh
else
  suite packages tools/package.sh
fi

build linux
# The native suite: the window driven on Qt's offscreen platform, the real
# program on X servers of its own, on Wayland, through AT-SPI, with real X
# input and under a window manager.
suite native ctest --preset linux -j "$jobs" --label-exclude orca

# The Windows program, cross-built; cmake/wine-run.sh runs its tests under
# Wine, one Wine session per build folder (here build/win32/wine and
# build/win32/wine-system-colours).
build win32
on_exit cmake/wine-run.sh --stop build/win32
on_exit QUILLOP_WINE_DIR=build/win32/wine-system-colours cmake/wine-run.sh --stop
suite windows ctest --preset win32 -j "$jobs"
# The real Windows program under Wine, driven with real X input and close
# requests: the native suite's table of cases (tests/real_input), and its
# long random run beside it, each with a Wine state folder of its own.
real_input=build/linux/tests/real_input/real_input_test
suite windows-real-input "$real_input" --program=build/win32/ui/Quillop.exe '--gtest_filter=-RandomUse.*'
suite windows-random-use "$real_input" --program=build/win32/ui/Quillop.exe '--gtest_filter=RandomUse.*' \
  --wine-dir=build/win32/random_use_wine
# Quillop.exe under Wine with a window manager (icewm) managing its window:
# clicks where drawn, one task bar entry, minimise and restore, the strip
# repainted and on one line when narrow (a Wine state folder of its own,
# build/win32/window_manager_wine); the strip's and the frame's cases under
# openbox and xfwm4 beside it, and the whole frame in the work area of a
# small screen with a panel under all three, each with a Wine state folder
# of its own.
window_manager=build/linux/tests/real_input/window_manager_test
suite windows-window-manager "$window_manager" --program=build/win32/ui/Quillop.exe
for manager in openbox xfwm4; do
  suite "windows-$manager" "$window_manager" --program=build/win32/ui/Quillop.exe --window-manager="$manager" \
    '--gtest_filter=*Strip*:*Framed*:*WholeFrame*' --wine-dir="build/win32/window_manager_${manager}_wine"
done
for manager in icewm openbox xfwm4; do
  suite "windows-$manager-small-screen" "$window_manager" --program=build/win32/ui/Quillop.exe \
    --window-manager="$manager" --small-screen '--gtest_filter=*WholeFrame*' \
    --wine-dir="build/win32/window_manager_${manager}_small_wine"
done
report_ended_suites

# The layout reader under libFuzzer, for a bounded time: with the window's
# widgets, and the parser and property reader alone.
build fuzz
suite fuzz fuzz/run.sh "${QUILLOP_FUZZ_SECONDS:-30}"   # seconds for each of its two fuzzers
report_ended_suites

# The same native suite under AddressSanitizer and UndefinedBehaviorSanitizer.
build asan
suite asan ctest --preset asan -j "$jobs" --label-exclude orca
report_ended_suites

# The browser build: the neutral units under node, the page in headless
# Chromium driven with trusted input over the DevTools protocol.
build web
suite browser ctest --preset web -j "$jobs" --label-exclude orca
report_ended_suites

while [ ${#suite_pid[@]} -gt 0 ]; do
  report_ended_suites
  sleep 1
done

# What Orca, the screen reader, says of the window and of the page in
# Chromium and Firefox, once nothing else runs: every key goes through
# Orca, which falls behind its keys on a machine busy with the other suites.
suite orca bash -c 'ctest --preset linux --label-regex orca && ctest --preset web --label-regex orca'
while [ ${#suite_pid[@]} -gt 0 ]; do
  report_ended_suites
  sleep 1
done
echo "tools/test.sh: every suite passed in $SECONDS s"
