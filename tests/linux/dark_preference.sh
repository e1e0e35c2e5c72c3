#!/usr/bin/env bash
# The desktop's light or dark preference under a GNOME session, where the
# program reads it from the XDG desktop portal instead of loading Qt's GTK
# theme: a stand-in portal on a private session bus answers, and the
# window's colours are read off an X server of the test's own. Each row
# starts the program and checks the window's face; under a dark face the
# introduction's text still reads on its fixed pale yellow (black, not the
# theme's light grey).
#   dark_preference.sh QUILLOP WINDOW_COLORS STAND_IN_PORTAL
set -euo pipefail
program=$1 colors=$2 portal=$3
. "$(dirname "$0")/../../tools/lib.sh"

make_temp_dir work
export XDG_RUNTIME_DIR=$work
start_xvfb -screen 0 1280x1024x24 -dpi 96
title='Quillop - "Quillop"'

start_session_bus "$work"

# Places at 96 pixels per inch (the layout's scaled by 16/19): the form's
# face left of the introduction, and inside the introduction's border.
face=10,10
introduction_text=106,37,560,50

luma() { # #rrggbb -> 0..255
  local c=${1#\#}
  echo $(((299 * 16#${c:0:2} + 587 * 16#${c:2:2} + 114 * 16#${c:4:2}) / 1000))
}
face_is() { # dark|light
  local out
  out=$("$colors" "$title" "$face" 2>/dev/null) || return 1
  last_face=$out
  if [ "$1" = dark ]; then [ "$(luma "$out")" -lt 100 ]; else [ "$(luma "$out")" -gt 180 ]; fi
}

failures=0
# name | stand-in portal options ("" for none) | extra environment | face
rows=(
  "prefers dark|1||dark"
  "prefers light|2||light"
  "no preference|0||light"
  "prefers dark, a version 1 portal (Read alone)|1 --read-only||dark"
  "no portal on the bus|||light"
  "prefers dark, but the user named a Qt theme|1|QT_QPA_PLATFORMTHEME=generic|light"
  "prefers dark, outside GNOME|1|XDG_CURRENT_DESKTOP=X-Generic|light"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name portal_options environment expected <<<"$row"
  portal_pid=
  if [ -n "$portal_options" ]; then
    rm -f "$work/portal-ready"
    # shellcheck disable=SC2086 # the options are words
    setpriv --pdeathsig TERM -- /usr/bin/python3 "$portal" $portal_options --ready "$work/portal-ready" \
      </dev/null >"$work/portal.log" 2>&1 &
    portal_pid=$!
    portal_ready() { [ -s "$work/portal-ready" ]; }
    if ! wait_until 20 "the stand-in portal to take its name" portal_ready; then
      cat "$work/portal.log" >&2
      exit 1
    fi
  fi
  # shellcheck disable=SC2086 # the environment is words
  env XDG_CURRENT_DESKTOP=GNOME $environment setpriv --pdeathsig TERM -- "$program" \
    </dev/null >"$work/quillop.log" 2>&1 &
  quillop=$!
  last_face=none
  if wait_until 20 "a $expected face ($name)" face_is "$expected"; then
    # It stays so once the program has had its answer: a light window that
    # was still waiting for it would turn dark now.
    sleep 1
    if ! face_is "$expected"; then
      echo "FAILED: $name: the face turned $last_face after first showing $expected" >&2
      failures=$((failures + 1))
    elif [ "$expected" = dark ]; then
      text=$("$colors" "$title" "$introduction_text")
      darkest=${text%% *}
      if [ "$(luma "$darkest")" -gt 60 ]; then
        echo "FAILED: $name: the introduction's darkest text is $darkest on its pale yellow" >&2
        failures=$((failures + 1))
      fi
    fi
  else
    echo "FAILED: $name: the window's face is $last_face, not $expected" >&2
    cat "$work/quillop.log" >&2
    failures=$((failures + 1))
  fi
  if [ "$name" = "prefers dark" ] && [ "$failures" -eq 0 ]; then
    # The desktop switched to light while the window is open.
    kill -USR1 "$portal_pid"
    wait_until 20 "the face to turn light when the desktop switched" face_is light ||
      { echo "FAILED: $name: the face stayed $last_face after the switch to light" >&2; failures=$((failures + 1)); }
  fi
  stop_process "$quillop" # SIGTERM: the program closes its window and ends
  [ -z "$portal_pid" ] || stop_process "$portal_pid"
  echo "${expected} face: $name"
done
[ "$failures" -eq 0 ] || { echo "$failures of ${#rows[@]} rows failed" >&2; exit 1; }
echo "all ${#rows[@]} rows passed"
