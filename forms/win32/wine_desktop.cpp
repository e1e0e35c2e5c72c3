#include "forms/win32/wine_desktop.h"

#include <windows.h>

#include <string>

namespace {

// Wine's ntdll exports wine_get_version; no Windows ntdll does. It is
// the documented way for a program to tell it runs under Wine (Wine's
// developer FAQ), and here the only one: every Win32 call answers as on
// Windows.
bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine's X11 driver records the X window behind a window as the
// "__wine_x11_whole_window" property; the desktop window has one only in
// a virtual desktop, the X window that Wine draws every window in.
bool InVirtualDesktop() { return GetPropW(GetDesktopWindow(), L"__wine_x11_whole_window") != nullptr; }

// The X11 driver's "Managed" setting, as the driver reads it: the
// program's own key first, then the user's; unset means managed, and only
// a value beginning with y, t or 1 counts as yes.
bool WindowsUnmanaged()
{
    std::wstring exe(MAX_PATH, L'\0');
    exe.resize(GetModuleFileNameW(nullptr, exe.data(), MAX_PATH));
    exe = exe.substr(exe.find_last_of(L"\\/") + 1);
    const std::wstring keys[] = {L"Software\\Wine\\AppDefaults\\" + exe + L"\\X11 Driver",
                                 L"Software\\Wine\\X11 Driver"};
    for (const std::wstring& key : keys) {
        wchar_t value[8] = {};
        DWORD size = sizeof value - sizeof value[0];
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
            continue;
        const LONG read =
            RegQueryValueExW(handle, L"Managed", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(handle);
        if (read == ERROR_SUCCESS)
            return !(value[0] == L'y' || value[0] == L'Y' || value[0] == L't' || value[0] == L'T' || value[0] == L'1');
    }
    return false;
}

} // namespace

bool ManagedByLinuxWindowManager()
{
    static const bool managed = RunsUnderWine() && !InVirtualDesktop() && !WindowsUnmanaged();
    return managed;
}
