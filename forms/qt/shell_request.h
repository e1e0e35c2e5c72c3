// The shell request the program makes: ShellExecuteA, with the signature
// and result convention Windows gives it (above 32 is success).
#pragma once

#include "forms/Controls.h"

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr int SW_SHOWNORMAL = 1;

// Opens http and https addresses (operation "open", or none) in the user's
// browser through the desktop's URL opener, started directly, never waited
// for. Anything else is refused with an error result and nothing started.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);
