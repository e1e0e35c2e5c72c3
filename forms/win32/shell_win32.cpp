#include "shell_request.h"

#include "win32_native.h"

HINSTANCE LazyShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show)
{
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    // Kept loaded once loaded: the shell may finish a request on a thread
    // of its own after the call returns.
    static const ShellExecuteFn shellExecute = [] {
        const HMODULE shell = LoadSystemLibrary(L"shell32.dll");
        return shell ? reinterpret_cast<ShellExecuteFn>(reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteA")))
                     : nullptr;
    }();
    if (!shellExecute)
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
    return shellExecute(owner, operation, file, parameters, directory, show);
}
