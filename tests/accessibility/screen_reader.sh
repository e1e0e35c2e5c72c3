#!/usr/bin/env bash
# Quillop as a screen reader meets it: the real program on an Xvfb of its
# own, with a private D-Bus session and the AT-SPI registry, read and driven
# through AT-SPI by screen_reader.py (its roles, names, descriptions and
# actions), with a stand-in URL opener that records what it is asked to open.
#   screen_reader.sh PROGRAM MAKER_URL
set -euo pipefail
program=$1 url=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
cleanup() { kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.05; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
# Taking connections, even on a machine busy with other tests.
for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

mkdir "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >> '$work/opened'
OPENER
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$work/runtime"
# Qt's bridge would otherwise wait for a screen reader to say it is running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM

# gi's Atspi is Debian's: /usr/bin/python3, whatever python3 is first on PATH.
dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  "$1" &
  app=$!
  status=0
  /usr/bin/python3 "$2" "$3" "$4" || status=$?
  # With the bridge on, the program still ends cleanly when asked to.
  kill "$app"
  ended=0
  wait "$app" || ended=$?
  echo "the program ended with status $ended"
  [ "$ended" = 0 ] || status=1
  kill "$bus" 2>/dev/null || true
  exit "$status"
' screen-reader "$program" "$here/screen_reader.py" "$url" "$work/opened"
