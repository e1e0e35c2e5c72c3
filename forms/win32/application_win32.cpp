#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit_text.h"
#include "win32_native.h"

const wchar_t* const kFormClassName = L"QuillopForm";

namespace {

std::vector<HWND> formWindows;
bool classRegistered = false;

struct SharedFont {
    TFont font;
    HFONT handle;
    int users;
};
std::vector<SharedFont> sharedFonts;

// What a font object is made from; the colour is the control's business.
bool SameFace(const TFont& a, const TFont& b)
{
    return a.Name == b.Name && a.Height == b.Height && a.Charset == b.Charset && a.Style == b.Style;
}

// A screen DC for measuring, released on every path.
class ScreenDC {
public:
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() { ReleaseDC(nullptr, dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

} // namespace

COLORREF ToColorRef(TColor color)
{
    // Plain colours are 0x00BBGGRR, as COLORREF is.
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : static_cast<COLORREF>(color);
}

HBRUSH BrushFor(TColor color, bool& owned)
{
    owned = !IsSystemColor(color);
    return owned ? CreateSolidBrush(ToColorRef(color)) : GetSysColorBrush(SystemColorIndex(color));
}

HFONT AcquireFont(const TFont& font)
{
    for (SharedFont& shared : sharedFonts)
        if (SameFace(shared.font, font)) {
            ++shared.users;
            return shared.handle;
        }
    const HFONT handle = CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                       (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                       static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(font.Name).c_str());
    sharedFonts.push_back({font, handle, 1});
    return handle;
}

void ReleaseFont(HFONT font)
{
    for (auto it = sharedFonts.begin(); it != sharedFonts.end(); ++it)
        if (it->handle == font) {
            if (--it->users == 0) {
                DeleteObject(font);
                sharedFonts.erase(it);
            }
            return;
        }
}

void RegisterFormWindow(HWND hwnd) { formWindows.push_back(hwnd); }

void UnregisterFormWindow(HWND hwnd)
{
    formWindows.erase(std::remove(formWindows.begin(), formWindows.end(), hwnd), formWindows.end());
}

void DispatchWithDialogKeys(MSG& msg)
{
    // Tab, Shift+Tab and Return go to the dialog manager of the form the
    // message is for; it dispatches everything else itself.
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && std::find(formWindows.begin(), formWindows.end(), root) != formWindows.end() &&
        IsDialogMessageW(root, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

namespace backend {

int ScreenPixelsPerInch()
{
    ScreenDC dc;
    return GetDeviceCaps(dc, LOGPIXELSY);
}

int MeasureTextHeight(const TFont& font)
{
    ScreenDC dc;
    const HFONT hfont = AcquireFont(font);
    const HGDIOBJ old = SelectObject(dc, hfont);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"0", 1, &size);
    SelectObject(dc, old);
    ReleaseFont(hfont);
    return size.cy;
}

int BorderHeight() { return GetSystemMetrics(SM_CYBORDER); }

int StartupShowCommand()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : -1;
}

void InitializeApplication()
{
    if (classRegistered)
        return;
    // The layout scales itself to the screen's resolution; the system must
    // not stretch the window a second time.
    SetProcessDPIAware();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormWindowProc;
    wc.hInstance = instance;
    // The program's icon where the executable has one, else the system's.
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    if (!wc.hIcon)
        wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr; // each form paints its own colour
    wc.lpszClassName = kFormClassName;
    if (!RegisterClassExW(&wc))
        throw std::runtime_error("cannot register the form window class (error " + std::to_string(GetLastError()) + ")");
    classRegistered = true;
}

void FinalizeApplication()
{
    if (classRegistered)
        UnregisterClassW(kFormClassName, GetModuleHandleW(nullptr));
    classRegistered = false;
}

void RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchWithDialogKeys(msg);
}

void ProcessMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the message loop, which is what it is meant for.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchWithDialogKeys(msg);
    }
}

TRect WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void ShowErrorMessage(const std::string& message)
{
    // A GUI program has no console: the message goes in a box.
    MessageBoxW(nullptr, Widen(message).c_str(), L"Quillop", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace backend

// Replaces libstdc++'s handler for an exception nothing caught: that one
// prints a demangled type name to a console a GUI program does not have,
// and its demangler is a fifth of the program's size. fputs, not fprintf:
// MinGW's own printf, with its floating-point formatting, is another 28 KB.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    if (const std::exception_ptr error = std::current_exception()) {
        std::fputs("Quillop: stopped by an uncaught exception", stderr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fputs(": ", stderr);
            std::fputs(e.what(), stderr);
        } catch (...) {
        }
        std::fputs("\n", stderr);
    }
    std::abort();
}
} // namespace __gnu_cxx
