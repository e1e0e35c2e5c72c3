#!/usr/bin/env bash
# The desktop's light or dark preference on the desktops where the program
# reads it from the XDG desktop portal instead of loading Qt's GTK theme
# (GNOME and the other GTK desktops), at start and when it changes while
# the window is open. Each row is a session of its own: an X server, a
# private session bus, maybe a compositor (mutter, GNOME's own, on X11 or
# as a Wayland compositor nested on the X server), and a portal: Debian's
# real xdg-desktop-portal with its GTK back end, which the bus starts when
# asked (by the program's own request, or by an earlier one) and which
# reads the setting from GSettings, or a stand-in for what a real one
# cannot show (an old version, a slow answer). The window's colours are
# read off the X server; under a dark face the introduction's text still
# reads on its fixed pale yellow (black, not the theme's light grey). On
# Wayland under mutter, where the program draws its own title bar, and on
# X11 under mutter, which draws it in the shade the program tells it, the
# title bar follows the face. No row maps GTK; each says its peak memory.
#   dark_preference.sh QUILLOP WINDOW_COLORS STAND_IN_PORTAL
set -euo pipefail
program=$1 colors=$2 stand_in=$3
. "$(dirname "$0")/../../tools/lib.sh"

make_temp_dir work
title='Quillop - "Quillop"'

# session: x11 (a bare X server), mutter-x11, mutter-wayland
# portal: none | stand-in SCHEME [OPTIONS] | real SETTING (started by the
#   program's request) | running SETTING (started before the program)
# desktop: XDG_CURRENT_DESKTOP ("-" for none); environment: more variables
# face: what the window shows; then: the desktop switches to this while
# the window is open ("" for no switch)
# name | session | portal | desktop | environment | face | then
rows=(
  "prefers dark|x11|stand-in 1|GNOME||dark|light"
  "prefers light|x11|stand-in 2|GNOME||light|"
  "no preference|x11|stand-in 0|GNOME||light|"
  "prefers dark, a version 1 portal (Read alone)|x11|stand-in 1 --read-only|GNOME||dark|"
  "prefers dark, a portal that answers after 2 s|x11|stand-in 1 --read-only --answer-after 2|GNOME||dark|"
  "no portal on the bus|x11|none|GNOME||light|"
  "prefers dark, but the user named a Qt theme|x11|stand-in 1|GNOME|QT_QPA_PLATFORMTHEME=generic|light|"
  "prefers dark, outside the GTK desktops|x11|stand-in 1|X-Generic||light|"
  "prefers dark, Xfce|x11|stand-in 1|XFCE||dark|"
  "prefers dark, Cinnamon|x11|stand-in 1|X-Cinnamon||dark|"
  "prefers dark, MATE|x11|stand-in 1|MATE||dark|"
  "prefers dark, Unity|x11|stand-in 1|Unity:Unity7:ubuntu||dark|"
  "prefers dark, a GNOME session named only by DESKTOP_SESSION|x11|stand-in 1|-|DESKTOP_SESSION=gnome|dark|"
  "the real portal started by the program, prefers dark|x11|real prefer-dark|GNOME||dark|light"
  "the real portal already running, prefers dark|x11|running prefer-dark|GNOME||dark|"
  "the real portal, under mutter on X11|mutter-x11|real prefer-dark|GNOME||dark|light"
  "a portal that prefers dark where mutter's own setting is light, under mutter on X11|mutter-x11|stand-in 1|GNOME||dark|light"
  "the real portal, under mutter on Wayland|mutter-wayland|real prefer-dark|GNOME||dark|light"
  "the real portal already running, prefers light, under mutter on Wayland|mutter-wayland|running prefer-light|GNOME||light|dark"
)

luma() { # #rrggbb -> 0..255
  local c=${1#\#}
  echo $(((299 * 16#${c:0:2} + 587 * 16#${c:2:2} + 114 * 16#${c:4:2}) / 1000))
}
# Dark as a dark face is, not black: a window mapped but not painted yet
# shows black, and so does mutter's output where no window is. And grey,
# as faces and title bars are: mutter's desktop behind a window not yet in
# place is a dark blue.
is_shade() { # dark|light #rrggbb
  local c=${2#\#} l
  l=$(luma "$2")
  local r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
  local most=$(((r > g ? r : g) > b ? (r > g ? r : g) : b)) least=$(((r < g ? r : g) < b ? (r < g ? r : g) : b))
  [ $((most - least)) -le 24 ] || return 1
  if [ "$1" = dark ]; then [ "$l" -gt 20 ] && [ "$l" -lt 100 ]; else [ "$l" -gt 180 ]; fi
}

services=$work/services
real_portal_services "$services"

# One row, in a subshell: what it starts ends with it.
run_row() {
  local name=$1 session=$2 portal=$3 desktop=$4 environment=$5 expected=$6 then=$7 dir=$8
  local kind=${portal%% *} setting=${portal#* } window=$title program_environment=()
  # Places at 96 pixels per inch (the layout's scaled by 16/19), in the
  # window's own pixels: the form's face left of the introduction, and
  # inside the introduction's border.
  local x=0 y=0
  export XDG_RUNTIME_DIR=$dir
  start_xvfb -screen 0 1280x1024x24 -dpi 96 || return 1
  # The setting a GNOME desktop keeps, where the portal's back end reads it.
  export XDG_CONFIG_HOME=$dir/config GSETTINGS_BACKEND=keyfile
  [ "$desktop" = - ] && unset XDG_CURRENT_DESKTOP || export XDG_CURRENT_DESKTOP=$desktop
  if [ "$kind" = real ] || [ "$kind" = running ]; then
    gsettings set org.gnome.desktop.interface color-scheme "$setting"
    start_session_bus "$dir" "$services" || return 1
  else
    start_session_bus "$dir" || return 1
  fi
  case $session in
    mutter-x11)
      setpriv --pdeathsig TERM -- mutter --x11 --replace --sm-disable </dev/null >"$dir/mutter.log" 2>&1 &
      kill_at_exit $!
      managed() { local out; out=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $out == *"window id"* ]]; }
      wait_until 30 "mutter to manage the X server" managed || { cat "$dir/mutter.log" >&2; return 1; }
      ;;
    mutter-wayland)
      # Its output is an 800x600 X window named "mutter"; the larger window
      # fills it, maximised, below the title bar it draws itself (27 pixels
      # tall, no border when maximised).
      setpriv --pdeathsig TERM -- mutter --nested --wayland --no-x11 --wayland-display=wayland-quillop \
        </dev/null >"$dir/mutter.log" 2>&1 &
      kill_at_exit $!
      wait_until 30 "mutter to make its Wayland socket" test -S "$dir/wayland-quillop" ||
        { cat "$dir/mutter.log" >&2; return 1; }
      window=mutter x=0 y=27
      program_environment=(-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-quillop XDG_SESSION_TYPE=wayland)
      ;;
  esac
  local face=$((x + 10)),$((y + 10)) introduction_text=$((x + 106)),$((y + 37)),560,50 title_bar=$((x + 100)),$((y - 15))
  case $kind in
    stand-in)
      # shellcheck disable=SC2086 # the options are words
      setpriv --pdeathsig TERM -- /usr/bin/python3 "$stand_in" $setting --ready "$dir/portal-ready" \
        </dev/null >"$dir/portal.log" 2>&1 &
      kill_at_exit $!
      local portal_pid=$!
      portal_ready() { [ -s "$dir/portal-ready" ]; }
      wait_until 20 "the stand-in portal to take its name" portal_ready || { cat "$dir/portal.log" >&2; return 1; }
      ;;
    running)
      timeout 30 gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
        --method org.freedesktop.portal.Settings.Read org.freedesktop.appearance color-scheme >/dev/null
      ;;
  esac

  # shellcheck disable=SC2086 # the environment is words
  env "${program_environment[@]}" $environment setpriv --pdeathsig TERM -- "$program" \
    </dev/null >"$dir/quillop.log" 2>&1 &
  local quillop=$!
  kill_at_exit "$quillop"
  last_face=none
  face_is() { # dark|light
    local out
    out=$("$colors" "$window" "$face" 2>/dev/null) || return 1
    last_face=$out
    is_shade "$1" "$out"
  }
  # The face, the introduction's text, and under mutter the title bar:
  # mutter's frame on X11, above the window on the screen.
  check_window() { # dark|light WHEN
    local text darkest bar
    if ! wait_until 20 "a $1 face $2" face_is "$1"; then
      echo "FAILED: $name: the window's face is $last_face $2, not $1" >&2
      cat "$dir/quillop.log" >&2
      return 1
    fi
    if [ "$1" = dark ]; then
      text=$("$colors" "$window" "$introduction_text")
      darkest=${text%% *}
      if [ "$(luma "$darkest")" -gt 60 ]; then
        echo "FAILED: $name: the introduction's darkest text is $darkest on its pale yellow $2" >&2
        return 1
      fi
    fi
    if [ "$session" != x11 ]; then
      local where=()
      [ "$session" = mutter-x11 ] && where=(--screen)
      title_bar_is() { bar=$("$colors" "${where[@]}" "$window" "$title_bar") && is_shade "$1" "$bar"; }
      if ! wait_until 10 "a $1 title bar $2" title_bar_is "$1"; then
        echo "FAILED: $name: the title bar is ${bar:-unread} $2, around a $1 face" >&2
        return 1
      fi
    fi
  }
  check_window "$expected" "at start" || return 1
  # It stays so once the program has had its answer: a light window that
  # was still waiting for it would turn dark now.
  sleep 1
  if ! face_is "$expected"; then
    echo "FAILED: $name: the face turned $last_face after first showing $expected" >&2
    return 1
  fi
  if [ -n "$then" ]; then
    # The desktop switched while the window is open.
    if [ "$kind" = stand-in ]; then
      kill -USR1 "$portal_pid"
    else
      gsettings set org.gnome.desktop.interface color-scheme "prefer-$then"
    fi
    check_window "$then" "after the switch to $then" || return 1
  fi
  local maps peak
  maps=$(cat "/proc/$quillop/maps")
  # (A Qt theme the user names is Qt's to load, GTK's included.)
  if [[ $environment != *QT_QPA_PLATFORMTHEME=* ]] && [[ $maps == *libgtk-3* ]]; then
    echo "FAILED: $name: GTK is mapped" >&2
    return 1
  fi
  peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$quillop/status")
  stop_process "$quillop" # SIGTERM: the program closes its window and ends
  echo "$expected face${then:+, then $then}, peak ${peak} kB: $name"
}

failures=0 number=0
for row in "${rows[@]}"; do
  IFS='|' read -r name session portal desktop environment expected then <<<"$row"
  number=$((number + 1))
  mkdir -m 700 "$work/row-$number"
  (run_row "$name" "$session" "$portal" "$desktop" "$environment" "$expected" "$then" "$work/row-$number") ||
    failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || { echo "$failures of ${#rows[@]} rows failed" >&2; exit 1; }
echo "all ${#rows[@]} rows passed"
