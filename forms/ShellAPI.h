// The shell request the program makes: ShellExecuteA, with the signature
// and result convention Windows gives it (a result above 32 is success).
// Each back end defines it: on Windows it forwards to the shell's own, on
// other desktops it opens http and https addresses with what the desktop
// opens them with, and refuses everything else.
#pragma once

#include "forms/Controls.h"

// The same declaration as the Windows headers', so a value passes unchanged.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr int SW_SHOWNORMAL = 1;

// Operation "open" (or none) on `file`; the program passes no parameters
// or directory. Never waits for the browser.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);
