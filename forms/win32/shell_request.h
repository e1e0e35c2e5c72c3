// The shell request the program makes: Windows' own ShellExecuteA, with
// shell32 loaded when the first request is made. Importing it would map
// shell32, shlwapi and shcore at every start (under Wine 8 about 0.9 MB of
// memory) for a strip that may never be clicked.
#pragma once

#include <windows.h>

#include <shellapi.h>

// The program's ShellExecuteA calls go to the one below, as windows.h's own
// macros send ShellExecute to ShellExecuteA.
#define ShellExecuteA LazyShellExecuteA

// Forwards to shell32's ShellExecuteA (ShellExecute, Win32 docs), loading
// shell32 from the system folder on the first call; SE_ERR_DLLNOTFOUND
// when it cannot be loaded.
HINSTANCE LazyShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
