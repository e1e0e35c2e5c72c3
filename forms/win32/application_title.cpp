#include "forms/win32/application_title.h"

#include <windows.h>

#include <algorithm>

std::wstring ApplicationTitleFor(const std::wstring& executablePath)
{
    const size_t folder = executablePath.find_last_of(L"\\/:");
    std::wstring title = executablePath.substr(folder == std::wstring::npos ? 0 : folder + 1);
    title.resize(std::min(title.size(), title.find(L'.')));
    // The system's own case rule, which knows letters beyond ASCII.
    if (title.size() > 1)
        CharLowerBuffW(&title[1], static_cast<DWORD>(title.size() - 1));
    return title;
}
