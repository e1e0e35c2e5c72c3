// What the Win32 window tests send beyond the shared driver's keys and
// clicks: any key, and the mouse one message at a time. Everything goes
// through the program's own message loop, the dialog manager first, as
// input from the keyboard and mouse would.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Forms.h"

namespace driver::win32 {

// A key going down and up, sent to whatever control has the focus.
void PressVirtualKey(TForm& form, UINT vk, bool extended = false);
// One mouse message for the control at (x, y) of its client area, which may
// lie outside it (a drag off the control), with the buttons held (MK_LBUTTON
// or 0); then handles everything it leads to.
void Mouse(TControl& control, UINT message, int x, int y, WPARAM buttons);

// How many of the window's client pixels are exactly this colour, as
// drawn on the screen now.
inline int PixelsOfColour(HWND hwnd, COLORREF colour)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const HDC dc = GetDC(hwnd);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            count += GetPixel(dc, x, y) == colour;
    ReleaseDC(hwnd, dc);
    return count;
}

// A Linux path as the program under Wine sees it: drive Z: is the root.
inline std::wstring WindowsPath(const std::string& path)
{
    std::wstring out = L"Z:";
    for (const char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return out;
}

// A wide string of ASCII text (the texts the tests compare) as a narrow one.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

} // namespace driver::win32
