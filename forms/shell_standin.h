// What a back end that stands in for the Windows shell shares: which
// requests it carries out, and the results it answers with, in
// ShellExecute's convention (ShellExecute, Win32 docs: above 32 is success).
#pragma once

#include <cstdint>

#include "forms/ShellAPI.h"
#include "forms/web_address.h"

enum ShellResultCode : intptr_t {
    kShellFileNotFound = 2,   // nothing to open it with
    kShellAccessDenied = 5,   // refused: not something we open
    kShellNoAssociation = 31, // what opens it could not be started
    kShellOpened = 33,        // the least result that says success
};

inline HINSTANCE ShellResult(ShellResultCode code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }
