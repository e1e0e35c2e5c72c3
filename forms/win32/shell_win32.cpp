// The shell request: Windows' own ShellExecuteA, with shell32 loaded when
// the first request is made. Importing it would map shell32, shlwapi and
// shcore at every start (under Wine 8 about 0.9 MB of memory) for a strip
// that may never be clicked. The program's ShellExecuteA (forms/ShellAPI.h)
// is its own C++ function, forwarding to the system's: this file sees
// neither shellapi.h, which declares the system's under the same name, nor
// forms/ShellAPI.h, whose SW_SHOWNORMAL is a macro of windows.h's here (the
// linker holds the two declarations to one signature).
#define WIN32_LEAN_AND_MEAN
#include "forms/web_address.h"
#include "forms/win32/win32_native.h"

HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand)
{
    // Refused before the shell sees it, as every back end refuses it: the
    // shell would run a program or open a file as readily as an address.
    constexpr INT_PTR kAccessDenied = 5; // SE_ERR_ACCESSDENIED
    if (!IsWebOpenRequest(operation, file, parameters))
        return reinterpret_cast<HINSTANCE>(kAccessDenied);
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    // Kept loaded once loaded: the shell may finish a request on a thread
    // of its own after the call returns.
    static const ShellExecuteFn shellExecute = [] {
        const HMODULE shell = LoadSystemLibrary(L"shell32.dll");
        return shell ? reinterpret_cast<ShellExecuteFn>(reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteA")))
                     : nullptr;
    }();
    constexpr INT_PTR kDllNotFound = 32; // SE_ERR_DLLNOTFOUND
    if (!shellExecute)
        return reinterpret_cast<HINSTANCE>(kDllNotFound);
    return shellExecute(owner, operation, file, parameters, directory, showCommand);
}
