#!/usr/bin/env bash
# Checks that a Windows program imports only DLLs that Windows itself ships,
# as the zip and the installer promise: no libstdc++-6.dll, libgcc_s_*.dll,
# libwinpthread-1.dll or libssp-0.dll, which a link without the static
# runtime would need.
#   packaging/windows/check-imports.sh EXE
set -euo pipefail
exe=$1
# Windows' own DLLs, present on every Windows since 7.
windows_dlls=(advapi32.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll
              oleaut32.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll ws2_32.dll)
# objdump's headings ("DLL Name:") are translated under the user's locale.
headers=$(LC_ALL=C i686-w64-mingw32-objdump -p "$exe")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "check-imports: $exe imports no DLL at all: not a program objdump can read?" >&2; exit 1; }
foreign=""
for dll in $imports; do
  case " ${windows_dlls[*]} " in *" $dll "*) ;; *) foreign+=" $dll" ;; esac
done
if [ -n "$foreign" ]; then
  echo "check-imports: $(basename "$exe") needs DLLs that Windows does not ship:$foreign" >&2
  exit 1
fi
echo "imports: only Windows' own DLLs ($(tr '\n' ' ' <<<"$imports" | sed 's/ $//'))"
