// The Win32 driver: mouse and key messages posted to the native controls and
// handled by the program's own loop (the dialog manager included), as input
// from the keyboard and mouse would be.
#include <windows.h>

#include <oleacc.h>

#include <string>

#include "forms/caption_text.h"
#include "forms/win32/edit_text.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_driver.h"
#include "tests/win32/win32_driver.h"
#include "forms/win32/win32_native.h"

namespace driver {
namespace {

HWND WindowOf(TForm& form) { return form.Handle(); }

HWND Target(TForm& form)
{
    const HWND focus = GetFocus();
    return focus ? focus : WindowOf(form);
}

// The keyboard state the handlers read with GetKeyState, for the keys held
// down while `action` runs; released again afterwards.
template <class F>
void WithKeysDown(std::initializer_list<BYTE> keys, F action)
{
    BYTE state[256];
    GetKeyboardState(state);
    BYTE held[256];
    std::copy(std::begin(state), std::end(state), held);
    for (const BYTE key : keys)
        held[key] |= 0x80;
    SetKeyboardState(held);
    action();
    SetKeyboardState(state);
}

LPARAM KeyData(UINT vk, bool up, bool extended)
{
    LPARAM data = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    if (extended)
        data |= 1 << 24;
    if (up)
        data |= (1u << 30) | (1u << 31);
    return data;
}

} // namespace

namespace win32 {

// The way the program's loop receives a key press.
void PressVirtualKey(TForm& form, UINT vk, bool extended)
{
    PostMessageW(Target(form), WM_KEYDOWN, vk, KeyData(vk, false, extended));
    Flush();
    PostMessageW(Target(form), WM_KEYUP, vk, KeyData(vk, true, extended));
    Flush();
}

void Mouse(TControl& control, UINT message, int x, int y, WPARAM buttons)
{
    PostMessageW(control.Native()->hwnd, message, buttons, MAKELPARAM(x, y));
    Flush();
}

} // namespace win32

using win32::PressVirtualKey;

void ShowAndActivate(TForm& form)
{
    form.Show();
    const HWND hwnd = WindowOf(form);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    // Wine maps the window through the X server: wait, within reason, for
    // it to be active with its first focus.
    EXPECT_TRUE(WaitUntil([&] { return GetActiveWindow() == hwnd && GetFocus() && IsChild(hwnd, GetFocus()); },
                          "the window to be active with its first focus", std::chrono::seconds(5)));
    Flush();
}

void Flush()
{
    // Twice: handling a message may post more (focus and paint messages).
    for (int round = 0; round < 2; ++round)
        backend::ProcessMessages();
}

void HandleEventsFor(std::chrono::milliseconds duration)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(duration.count());
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        Flush();
    }
    Flush();
}

void Click(TControl& control)
{
    const HWND hwnd = control.Native()->hwnd;
    RECT client{};
    GetClientRect(hwnd, &client);
    const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Flush();
    PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
    Flush();
}

void PressKey(TForm& form, Key key)
{
    switch (key) {
    case Key::Return: PressVirtualKey(form, VK_RETURN); break;
    case Key::Space: PressVirtualKey(form, VK_SPACE); break;
    case Key::Tab: PressVirtualKey(form, VK_TAB); break;
    case Key::Escape: PressVirtualKey(form, VK_ESCAPE); break;
    case Key::BackTab: WithKeysDown({VK_SHIFT, VK_LSHIFT}, [&] { PressVirtualKey(form, VK_TAB); }); break;
    case Key::CtrlEnd: WithKeysDown({VK_CONTROL, VK_LCONTROL}, [&] { PressVirtualKey(form, VK_END, true); }); break;
    case Key::SelectAll: WithKeysDown({VK_CONTROL, VK_LCONTROL}, [&] { PressVirtualKey(form, 'A'); }); break;
    }
}

void Type(TForm& form, const std::string& text)
{
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n') {
            // Return goes down and up; the loop's translation makes the character.
            PressVirtualKey(form, VK_RETURN);
        } else {
            // What the loop's translation makes of a key press.
            PostMessageW(Target(form), WM_CHAR, c, 1);
            Flush();
        }
    }
}

void Paste(TForm& form, const std::string& text)
{
    // The clipboard holds Windows text: UTF-16 with CRLF line breaks.
    const std::wstring clip = ToEditText(text);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t));
    std::copy(clip.c_str(), clip.c_str() + clip.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    OpenClipboard(WindowOf(form));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory); // the clipboard owns it now
    CloseClipboard();
    WithKeysDown({VK_CONTROL, VK_LCONTROL}, [&] { PressVirtualKey(form, 'V'); });
}

TControl* Focused(TForm& form)
{
    const HWND focus = GetFocus();
    for (TControl* control : form.Controls())
        if (control->Native() && control->Native()->hwnd == focus)
            return control;
    return nullptr;
}

std::string WindowTitle(TForm& form)
{
    const HWND hwnd = WindowOf(form);
    std::wstring title(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(hwnd, title.data(), static_cast<int>(title.size()))));
    return Narrow(title);
}

TRect NativeBounds(TControl& control)
{
    const NativeControl& native = *control.Native();
    const HWND form = native.form->Handle();
    RECT r{};
    GetWindowRect(native.hwnd, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    // Undocked controls are measured from the content's origin, which is
    // scrolled up and left by the scroll bars' positions.
    if (control.Align() == alNone) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        const int x = GetScrollInfo(form, SB_HORZ, &si) ? si.nPos : 0;
        si.nPos = 0;
        const int y = GetScrollInfo(form, SB_VERT, &si) ? si.nPos : 0;
        OffsetRect(&r, x, y);
    }
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void ResizeClient(TForm& form, int width, int height)
{
    // The client area is what the frame and the scroll bars leave; grow the
    // window by what is missing until it has the size asked for.
    const HWND hwnd = WindowOf(form);
    for (int attempt = 0; attempt < 5; ++attempt) {
        RECT window{}, client{};
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        if (client.right == width && client.bottom == height)
            break;
        SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + width - client.right,
                     window.bottom - window.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Flush();
    }
    Flush();
}

bool CaptionFits(TControl& control)
{
    const HWND hwnd = control.Native()->hwnd;
    std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    caption.resize(static_cast<size_t>(GetWindowTextW(hwnd, caption.data(), static_cast<int>(caption.size()))));
    RECT room{};
    GetClientRect(hwnd, &room);
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    RECT text{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // A push button draws its caption inside its 3-D edge.
    if (control.Native()->kind == NativeControl::Button)
        InflateRect(&room, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    return text.right - text.left <= room.right - room.left && text.bottom - text.top <= room.bottom - room.top;
}

std::string NativeCaption(TControl& control)
{
    const HWND hwnd = control.Native()->hwnd;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return ShownCaptionOf(Narrow(text)).text; // BUTTON and STATIC draw ampersands as underlines
}

// Asked as the control asks its parent when it paints (WM_CTLCOLOREDIT,
// WM_CTLCOLORSTATIC): the colours the parent's answer puts in the DC.
TShownColors NativeColors(TControl& control)
{
    const HWND hwnd = control.Native()->hwnd;
    const UINT message = control.Native()->kind == NativeControl::Edit ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    const HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(GetParent(hwnd), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    const COLORREF text = GetTextColor(dc), background = GetBkColor(dc);
    DeleteDC(dc);
    const auto rgb = [](COLORREF c) { return TRgb{GetRValue(c), GetGValue(c), GetBValue(c)}; };
    return {rgb(text), rgb(background)};
}

// Through MSAA, as a screen reader asks (WM_GETOBJECT).
AccessibleTexts Accessible(TControl& control)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AccessibleTexts texts;
    IAccessible* accessible = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(control.Native()->hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible, reinterpret_cast<void**>(&accessible)))) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const auto text = [&](HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
            BSTR value = nullptr;
            std::string out = SUCCEEDED((accessible->*get)(self, &value)) && value ? Narrow(value) : "";
            SysFreeString(value);
            return out;
        };
        texts.name = text(&IAccessible::get_accName);
        texts.description = text(&IAccessible::get_accDescription);
        VARIANT role{};
        if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
            texts.link = role.lVal == ROLE_SYSTEM_LINK;
        VariantClear(&role);
        accessible->Release();
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return texts;
}

int NativeFontHeight(TControl& control)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control.Native()->hwnd, WM_GETFONT, 0, 0));
    LOGFONTW logical{};
    if (!font || !GetObjectW(font, sizeof logical, &logical))
        return 0;
    return logical.lfHeight;
}

bool HorizontalScrollBarShown(TForm& form) { return GetWindowLongW(WindowOf(form), GWL_STYLE) & WS_HSCROLL; }

bool VerticalScrollBarShown(TForm& form) { return GetWindowLongW(WindowOf(form), GWL_STYLE) & WS_VSCROLL; }

} // namespace driver
