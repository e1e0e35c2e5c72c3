#!/usr/bin/env bash
# Checks the Windows installer under Wine as a user would meet it: installs
# it quietly, finds Quillop.exe under Program Files, its Start menu shortcut
# and its entry in Add/Remove Programs, starts the program from the shortcut
# and waits for its window, closes the window, uninstalls, and checks that
# all of it is gone again.
#   packaging/check-msi.sh MSI PROBE WORK_DIR [SECOND_MSI]
# SECOND_MSI, another build of the same version, is installed over the
# first before the program starts: there must still be one Add/Remove
# Programs entry.
# PROBE is tests/linux/x11_window_probe built for this machine. WORK_DIR
# keeps a fresh 32-bit Wine prefix as a template (made on first use, 10-20
# s); each check runs in a copy of it, on an Xvfb of its own, with the
# settings cmake/wine-run.sh uses.
set -euo pipefail
msi=$(realpath "$1") probe=$(realpath "$2") work=$3 second_msi=${4:+$(realpath "$4")}
title='Quillop - "Quillop"'
version=$(basename "$msi" .msi)
version=${version#Quillop-}   # Quillop-VERSION.msi

. "$(dirname "$0")/../tools/lib.sh"
wine_environment

fail() { echo "check-msi: $*" >&2; exit 1; }
# Wine's drive Z: is the Linux root.
windows_path() { echo "Z:${1//\//\\}"; }

mkdir -p "$work"
work=$(realpath "$work")
if [ ! -f "$work/template.ready" ]; then
  rm -rf "$work/template"
  echo "check-msi: creating the Wine prefix $work/template"
  # With no window manager on our Xvfb, unmanaged windows spare Wine's wait
  # for one.
  if ! { wine_make_prefix "$work/template" "$work/prefix.log" &&
         (unset DISPLAY
          export WINEPREFIX=$work/template
          timeout 60 wine reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f &&
          timeout 120 wineserver -w) </dev/null >>"$work/prefix.log" 2>&1; }; then
    cat "$work/prefix.log" >&2
    fail "could not create the Wine prefix"
  fi
  touch "$work/template.ready"
fi

export WINEPREFIX=$work/prefix
rm -rf "$WINEPREFIX"
cp -a "$work/template" "$WINEPREFIX"

on_exit 'rm -rf "$WINEPREFIX"'
start_xvfb || fail "Xvfb did not start"
on_exit 'wineserver -k 2>/dev/null'

c=$WINEPREFIX/drive_c
program_dir="$c/Program Files/Quillop"
# A per-machine install puts its shortcut in the Start menu of all users;
# Wine's msiexec puts it in the installing user's.
shortcuts() { find "$c/ProgramData" "$c/users" -path '*/Start Menu/Programs/Quillop.lnk' 2>/dev/null || true; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_entries() { timeout 60 wine reg.exe query "$uninstall_key" /s 2>/dev/null | tr -d '\r'; }
arp_entry() { local entries; entries=$(uninstall_entries); grep -E 'DisplayName +REG_SZ +Quillop$' <<<"$entries"; }

# A whole program's run, with what the installer said, ends within a minute.
quiet_wine() { timeout 60 wine "$@" </dev/null >>"$work/wine.log" 2>&1; }
: >"$work/wine.log"

quiet_wine msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i failed (status $?; log: $work/wine.log)"
for f in Quillop.exe LICENSE.txt NOTICES.txt README.txt; do
  [ -f "$program_dir/$f" ] || fail "not installed: $program_dir/$f"
done
# Outputs are read whole before they are matched: a grep -q or head that
# stops reading early kills the writer with SIGPIPE, which pipefail reports.
found=$(shortcuts)
shortcut=${found%%$'\n'*}
[ -n "$shortcut" ] || fail "no Start menu shortcut Quillop.lnk"
arp_entry >/dev/null || fail "no Quillop entry under $uninstall_key"
echo "installed: $(cd "$c" && ls "Program Files/Quillop" | tr '\n' ' ')and the shortcut $(basename "$shortcut")"
entries=$(uninstall_entries) || true
grep -qE "DisplayVersion +REG_SZ +$version\$" <<<"$entries" ||
  fail "the Add/Remove Programs entry does not say version $version"
if [ -n "$second_msi" ]; then
  quiet_wine msiexec /i "$(windows_path "$second_msi")" /qn ||
    fail "msiexec /i of $second_msi over the first failed (status $?; log: $work/wine.log)"
  listed=$(arp_entry) || true
  count=$(grep -c . <<<"$listed") || true
  [ "$count" = 1 ] || fail "$count Quillop entries in Add/Remove Programs after installing $second_msi over $msi"
  echo "installed again over it ($(basename "$second_msi")): one Add/Remove Programs entry"
fi

# As a user starts it: from the shortcut, which start.exe opens through the shell.
# start.exe returns once the program is started; where it cannot start
# one, it waits on an error dialog.
timeout 30 wine start.exe /unix "$shortcut" </dev/null >>"$work/wine.log" 2>&1 ||
  fail "the shortcut did not start the program (log: $work/wine.log)"
size=$("$probe" "$title") || fail "the installed program's window did not map"
echo "window mapped: $size"
"$probe" "$title" --close >/dev/null || fail "could not close the window"
# wineserver -w returns once every program of the prefix has ended.
timeout 60 wineserver -w || fail "the program did not end when its window was closed"

quiet_wine msiexec /x "$(windows_path "$msi")" /qn || fail "msiexec /x failed (status $?; log: $work/wine.log)"
[ ! -e "$program_dir" ] || fail "left behind after uninstalling: $(find "$program_dir")"
[ -z "$(shortcuts)" ] || fail "left behind after uninstalling: $(shortcuts)"
if arp_entry >/dev/null; then fail "the Add/Remove Programs entry is still there after uninstalling"; fi
if timeout 60 wine reg.exe query 'HKLM\Software\Quillop' >/dev/null 2>&1; then
  fail "the registry key HKLM\\Software\\Quillop is still there after uninstalling"
fi
echo "uninstalled: program folder, shortcut and Add/Remove Programs entry gone"
