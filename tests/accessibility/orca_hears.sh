#!/usr/bin/env bash
# Quillop as a blind user hears it: Debian's Orca on an Xvfb of the test's
# own, under a window manager (icewm: Orca follows the active window),
# with a private session bus, the AT-SPI bus, and a speech-dispatcher that
# writes what Orca gives it to a file instead of sounding it. The keys come
# through XTEST; orca_hears.py holds the cases.
#   orca_hears.sh PROGRAM MAKER_URL CAPTION
set -euo pipefail
program=$1 url=$2 caption=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../tools/lib.sh"
. "$here/session.sh"
make_temp_dir work
accessibility_session "$work"

mkdir "$work/icewm"
ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
kill_at_exit $!
_wm_running() { local out; out=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $out == *"window id"* ]]; }
wait_until 20 "icewm to manage the screen" _wm_running

recording_speech_dispatcher "$work"
orca >"$work/orca.out" 2>&1 &
kill_at_exit $!
_orca_on() { grep -qs "Screen reader on" "$work/spoken"; }
if ! wait_until 60 "Orca to say it is on" _orca_on; then
  cat "$work/orca.out" "$work/speechd/speech-dispatcher.log" 2>/dev/null || true
  exit 1
fi

"$program" &
kill_at_exit $!
status=0
timeout 300 /usr/bin/python3 "$here/orca_hears.py" "$work/spoken" "$work/opened" "$url" "$caption" || status=$?
if [ "$status" != 0 ]; then
  echo "--- all that Orca said:"
  cat "$work/spoken" || true
fi
exit "$status"
