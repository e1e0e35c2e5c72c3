#!/usr/bin/env bash
# Sets up, builds and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh native
jobs=$(nproc)

cmake --preset linux
cmake --build --preset linux -j "$jobs"
ctest --preset linux -j "$jobs"

# The same native suite under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The layout reader under libFuzzer, for a bounded time: with the window's
# widgets, and the parser and property reader alone.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
fuzz/run.sh "${QUILLOP_FUZZ_SECONDS:-30}"   # seconds for each of its two fuzzers

# The browser build: the neutral units under node, the page in headless
# Chromium driven with trusted input over the DevTools protocol.
tools/setup.sh web
cmake --preset web
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"

# The Windows program, cross-built; cmake/wine-run.sh runs its tests under Wine.
tools/setup.sh windows
cmake --preset win32
cmake --build --preset win32 -j "$jobs"

# The packages, each from a build of its own, checked by lintian,
# desktop-file-validate and appstreamcli; under CI the .deb and the MSI (under
# Wine) are also installed, the installed program started, and removed again.
tools/package.sh $([ "${CI:-}" = true ] && echo --install)
# Under CI, a release rebuilt from two clones at different paths, a minute
# apart, the second under another time zone, locale and umask, is the same
# byte for byte, and so are the packages made from its tarball inside
# another git repository; the tarball builds with dpkg-buildpackage and
# rpmbuild -ta, lintian and rpmlint clean; one's MSI over the other's leaves
# one program; signing and the static runtime are checked (about 4 minutes).
if [ "${CI:-}" = true ]; then packaging/check-release.sh; fi

ctest --preset win32 -j "$jobs"
# The real Windows program under Wine, driven with real X input and close
# requests: the native suite's table of cases (tests/real_input), with a Wine
# state folder of its own (build/win32/real_input_wine).
build/linux/tests/real_input/real_input_test --program=build/win32/ui/Quillop.exe
# Quillop.exe under Wine with a window manager (icewm) managing its window:
# clicks where drawn, one task bar entry, minimise and restore, the strip
# repainted and on one line when narrow (a Wine state folder of its own,
# build/win32/window_manager_wine); the strip's cases under openbox and xfwm4.
build/linux/tests/real_input/window_manager_test --program=build/win32/ui/Quillop.exe
for manager in openbox xfwm4; do
  build/linux/tests/real_input/window_manager_test --program=build/win32/ui/Quillop.exe --window-manager="$manager" \
    --gtest_filter='*Strip*:*Framed*'
done
cmake/wine-run.sh --stop build/win32
QUILLOP_WINE_DIR=build/win32/wine-system-colours cmake/wine-run.sh --stop
