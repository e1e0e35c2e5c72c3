#!/usr/bin/env bash
# The program started where no display can be opened: one line that names
# the display, exit status 1, no abort; where the platform named is not
# there, one line that says so, then Qt's list of those there are.
#   program_without_a_display.sh PROGRAM
set -uo pipefail
program=$1
. "$(dirname "$0")/../../tools/lib.sh"
make_temp_dir work
failed=0

# expect NAME EXPECTED_STDERR [ENV...] [-- ARGS...]: runs the program with the
# environment changes and arguments; EXPECTED_STDERR is a pattern.
expect() {
  local name=$1 line=$2 vars=() args=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; args=("$@"); }
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "${vars[@]}" \
    timeout 20 "$program" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  if [ "$status" != 1 ] || [[ $(cat "$work/err") != $line ]] || [ -s "$work/out" ]; then
    echo "FAILED $name: exit $status, stderr:"
    sed 's/^/  | /' "$work/err"
    echo "  expected exit 1 and: $line"
    failed=1
  else
    echo "ok $name: $line"
  fi
}

expect no-display "Quillop: cannot open the display (DISPLAY is not set)"
expect stale-display "Quillop: cannot open the display ':999'" DISPLAY=:999
expect wayland-without-compositor "Quillop: cannot open the display 'quillop-none' (Wayland)" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quillop-none
expect display-option "Quillop: cannot open the display ':998'" DISPLAY=:999 -- -display :998
expect no-such-platform "Quillop: there is no platform plugin 'nonexistent'"$'\n'"Available platform plugins are: *xcb*" \
  QT_QPA_PLATFORM=nonexistent
expect no-such-platform-option "Quillop: there is no platform plugin 'nowhere'"$'\n'"Available platform plugins are: *xcb*" \
  -- -platform nowhere
exit $failed
