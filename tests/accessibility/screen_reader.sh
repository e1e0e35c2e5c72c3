#!/usr/bin/env bash
# Quillop as a screen reader meets it: the real program on an Xvfb of its
# own, with a private D-Bus session and the AT-SPI registry, read and driven
# through AT-SPI by screen_reader.py (its roles, names, descriptions and
# actions), with a stand-in URL opener that records what it is asked to open.
#   screen_reader.sh PROGRAM MAKER_URL
set -euo pipefail
program=$1 url=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../tools/lib.sh"
. "$here/session.sh"
make_temp_dir work
accessibility_session "$work"
# Qt's bridge would otherwise wait for a screen reader to say it is running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$program" &
app=$!
kill_at_exit "$app"
status=0
# gi's Atspi is Debian's: /usr/bin/python3, whatever python3 is first on PATH.
timeout 120 /usr/bin/python3 "$here/screen_reader.py" "$url" "$work/opened" || status=$?
# With the bridge on, the program still ends cleanly when asked to.
kill "$app"
wait_until 10 "the program to end when asked to (SIGTERM)" process_ended "$app" || exit 1
ended=0
wait "$app" || ended=$?
echo "the program ended with status $ended"
[ "$ended" = 0 ] || status=1
exit "$status"
