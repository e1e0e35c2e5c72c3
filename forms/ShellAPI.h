// The shell request the program makes: ShellExecuteA, with the signature
// and result convention Windows gives it (a result above 32 is success).
// Each back end defines it, and every one refuses what is not operation
// "open" (or none) on an http or https address with no parameters
// (IsWebOpenRequest, forms/web_address.h), with a result of 32 or less: on
// Windows it forwards the rest to the shell's own, on other desktops it
// opens the address with what the desktop opens addresses with.
#pragma once

#include "forms/Controls.h"

// The same declaration as the Windows headers', so a value passes unchanged.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

// windows.h makes it a macro of the same value; where both are seen (the
// Windows build's one unit, CONTRIBUTING.md), the macro stands.
#ifndef SW_SHOWNORMAL
constexpr int SW_SHOWNORMAL = 1;
#endif

// Operation "open" (or none) on `file`; the program passes no parameters
// or directory. Never waits for the browser.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);
