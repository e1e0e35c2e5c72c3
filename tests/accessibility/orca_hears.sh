#!/usr/bin/env bash
# Quillop as a blind user hears it: Debian's Orca on an Xvfb of the test's
# own, under a window manager (icewm: Orca follows the active window),
# with a private session bus, the AT-SPI bus, and a speech-dispatcher that
# writes what Orca gives it to a file instead of sounding it. The keys come
# through XTEST; orca_hears.py holds the cases.
#   orca_hears.sh window PROGRAM MAKER_URL CAPTION           the Linux build
#   orca_hears.sh chromium|firefox SITE MAKER_URL CAPTION    the browser build
set -euo pipefail
target=$1 program=$2 url=$3 caption=$4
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
# Orca's settings as they come, but for reading a page through as soon as
# it has loaded, which moves the focus along (a choice in its preferences).
mkdir -p "$XDG_DATA_HOME/orca"
cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<'SETTINGS'
{"general": {"startingProfile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"], "sayAllOnLoad": false}},
 "pronunciations": {}, "keybindings": {}}
SETTINGS
# Orca will not start while another Orca of this user runs, on any
# display (it looks for one by name): runs of the test take turns, and one
# that lost the race to another starts again once that one is gone.
_no_other_orca() { ! pgrep -u "$(id -u)" -x orca >/dev/null; }
_orca_on_or_gone() { grep -qs "Screen reader on" "$work/spoken" || process_ended "$orca"; }
for ((attempt = 1; ; attempt++)); do
  wait_until 600 "the other Orca to end" _no_other_orca
  orca >"$work/orca.out" 2>&1 &
  orca=$!
  kill_at_exit "$orca"
  wait_until 60 "Orca to say it is on" _orca_on_or_gone || true
  grep -qs "Screen reader on" "$work/spoken" && break
  if [ "$attempt" = 10 ] || ! grep -qs "Another screen reader" "$work/orca.out"; then
    echo "Orca did not start:"
    cat "$work/orca.out" "$work/speechd/speech-dispatcher.log" 2>/dev/null || true
    exit 1
  fi
  stop_process "$orca" || true  # it has ended: its status is of no interest
done

if [ "$target" = window ]; then
  "$program" &
else
  /usr/bin/python3 "$here/page_in_browser.py" "$target" "$program" "$url" "$work" &
  kill_at_exit $!
  _page_ready() { [ -e "$work/ready" ]; }
  wait_until 120 "the page in $target" _page_ready
fi
kill_at_exit $!
status=0
timeout 300 /usr/bin/python3 "$here/orca_hears.py" "$target" "$work/spoken" "$url" "$caption" "$work/opened" || status=$?
if [ "$status" != 0 ]; then
  echo "--- all that Orca said:"
  cat "$work/spoken" || true
fi
exit "$status"
