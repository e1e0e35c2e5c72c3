#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/win32/application_title.h"
#include "forms/win32/edit_text.h"
#include "forms/win32/win32_native.h"

const wchar_t* const kFormClassName = L"QuillopForm";

namespace {

const wchar_t* const kApplicationClassName = L"QuillopApplication";

struct SharedFont {
    TFont font;
    HFONT handle;
    int users;
};

// Everything the back end keeps for the process, in one place.
struct BackendState {
    bool classesRegistered = false;
    // The program's icon in the size of a title bar, shared by the window
    // classes; destroyed once they are unregistered.
    HICON smallIcon = nullptr;
    HWND applicationWindow = nullptr;
    // The process's first ShowWindow call has been made (ShowApplication).
    bool firstShowMade = false;
    bool applicationIconic = false;
    std::vector<HWND> formWindows;
    HWND activeForm = nullptr;
    std::vector<SharedFont> sharedFonts;
};

// Made on first use and never destroyed, so no static's destructor, run in
// an order the linker picks, finds it gone; FinalizeApplication releases
// what it holds, in its written order.
BackendState& State()
{
    static BackendState* const state = new BackendState;
    return *state;
}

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

// The forms go to the task bar with the application and come back with it.
void FollowApplication(bool iconic)
{
    BackendState& s = State();
    const std::vector<HWND> forms = s.formWindows; // showing may change the list's owners' state
    for (const HWND hwnd : forms) {
        const NativeForm* native = NativeFormOf(hwnd);
        if (!native)
            continue;
        if (iconic && IsWindowVisible(hwnd))
            ShowWindow(hwnd, SW_HIDE);
        else if (!iconic && native->shown && !IsWindowVisible(hwnd))
            ShowWindow(hwnd, SW_SHOW);
    }
    if (!iconic && s.activeForm && IsWindowVisible(s.activeForm))
        SetActiveWindow(s.activeForm);
}

LRESULT ApplicationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    BackendState& s = State();
    switch (message) {
    case WM_WINDOWPOSCHANGING:
        // Whatever state it is put in, it has no size: nothing of it is seen.
        reinterpret_cast<WINDOWPOS*>(lParam)->cx = 0;
        reinterpret_cast<WINDOWPOS*>(lParam)->cy = 0;
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (const bool iconic = IsIconic(hwnd) != FALSE; iconic != s.applicationIconic) {
            s.applicationIconic = iconic;
            FollowApplication(iconic);
        }
        return 0;
    case WM_ACTIVATE:
        // Activated from the task bar or by Alt+Tab: the keyboard belongs
        // to a form, not to a window no one sees. Once the activation is done.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            PostMessageW(hwnd, kHandOnActivation, 0, 0);
        return 0;
    case kHandOnActivation:
        if (GetActiveWindow() == hwnd && !IsIconic(hwnd) && s.activeForm && IsWindowVisible(s.activeForm))
            SetActiveWindow(s.activeForm);
        return 0;
    case WM_CLOSE:
        // Close on the task bar button closes the main form, which ends the
        // program; the application window itself lives as long as the process.
        if (TForm* main = Application->MainForm())
            main->Close();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ApplicationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    CallFromWindowSystem(Application, [&] { result = ApplicationMessage(hwnd, message, wParam, lParam); });
    return result;
}

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style, HICON smallIcon)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    // The program's icon where the executable has one, else the system's.
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    if (!wc.hIcon)
        wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    // Without one, each class would make its own small copy of the icon
    // (RegisterClassEx, Win32 docs: hIconSm).
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr; // each form paints its own colour
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc))
        throw std::runtime_error("cannot register a window class (error " + std::to_string(GetLastError()) + ")");
}

std::wstring ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// What an exception that nothing caught (one thrown through a window
// procedure) leaves behind: its message on stderr, which a GUI program has
// when started from a console or a test, then the end of the program. The
// runtime's own handler would print a demangled type name and nothing else
// of the message.
[[noreturn]] void ReportUncaughtException()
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

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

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
    auto& fonts = State().sharedFonts;
    for (SharedFont& shared : fonts)
        if (SameFace(shared.font, font)) {
            ++shared.users;
            return shared.handle;
        }
    const HFONT handle = CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                       (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                       static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(font.Name).c_str());
    fonts.push_back({font, handle, 1});
    return handle;
}

void ReleaseFont(HFONT font)
{
    auto& fonts = State().sharedFonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if (it->handle == font) {
            if (--it->users == 0) {
                DeleteObject(font);
                fonts.erase(it);
            }
            return;
        }
}

void DetachNativeWindow(NativeWindow& native)
{
    if (!native.hwnd || !IsWindow(native.hwnd))
        return;
    if (native.originalProc)
        SetWindowLongPtrW(native.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native.originalProc));
    native.originalProc = nullptr;
    SetWindowLongPtrW(native.hwnd, GWLP_USERDATA, 0);
}

void DestroyNativeWindow(NativeWindow& native)
{
    DetachNativeWindow(native);
    if (native.hwnd && IsWindow(native.hwnd))
        DestroyWindow(native.hwnd);
    native.hwnd = nullptr;
    // The window went before the brush it was painted with.
    if (native.brush && native.ownsBrush)
        DeleteObject(native.brush);
    native.brush = nullptr;
}

void RegisterFormWindow(HWND hwnd) { State().formWindows.push_back(hwnd); }

void UnregisterFormWindow(HWND hwnd)
{
    BackendState& s = State();
    s.formWindows.erase(std::remove(s.formWindows.begin(), s.formWindows.end(), hwnd), s.formWindows.end());
    if (s.activeForm == hwnd)
        s.activeForm = nullptr;
}

void SetActiveForm(HWND form) { State().activeForm = form; }

HWND ApplicationWindow() { return State().applicationWindow; }

void ShowApplication(int command)
{
    BackendState& s = State();
    const HWND hwnd = s.applicationWindow;
    if (!s.firstShowMade) {
        // ShowWindow (Win32 docs, nCmdShow): the process's first call takes
        // the launcher's STARTUPINFO show command in place of its own. Made
        // here on purpose, on a window with no size to show, so the call
        // below and every form's own are taken as written. (Wine does not
        // apply the rule.) A launcher that gave no show command leaves
        // nothing to take: SW_SHOWDEFAULT would then only activate this
        // window for the form to take the activation from it at once,
        // about 10 ms of start-up under Wine 8.
        s.firstShowMade = true;
        if (backend::StartupShowCommand() >= 0)
            ShowWindow(hwnd, SW_SHOWDEFAULT);
    } else if (command == SW_SHOWNOACTIVATE && IsWindowVisible(hwnd) && !IsIconic(hwnd)) {
        return; // already on the task bar
    }
    ShowWindow(hwnd, command);
}

void DispatchWithDialogKeys(MSG& msg)
{
    // Tab, Shift+Tab, Return and Escape go to the dialog manager of the form
    // the message is for; it dispatches everything else itself.
    const auto& forms = State().formWindows;
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && std::find(forms.begin(), forms.end(), root) != forms.end() && IsDialogMessageW(root, &msg))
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

TRgb SystemColor(TColor color)
{
    const COLORREF c = ToColorRef(color);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

int BorderHeight() { return GetSystemMetrics(SM_CYBORDER); }

int DoubleClickTime() { return static_cast<int>(GetDoubleClickTime()); }

int StartupShowCommand()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    return (info.dwFlags & STARTF_USESHOWWINDOW) ? info.wShowWindow : -1;
}

void InitializeApplication()
{
    std::set_terminate(ReportUncaughtException);
    BackendState& s = State();
    if (s.classesRegistered)
        return;
    // The layout scales itself to the screen's resolution; the manifest
    // (ui/Quillop.manifest.in) declares the program DPI aware, so the system
    // does not stretch the window a second time.
    // Not LR_SHARED: a shared icon is the first size loaded, whatever size
    // is asked for later (LoadImage, Win32 docs).
    s.smallIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterWindowClass(kFormClassName, FormWindowProc, CS_DBLCLKS, s.smallIcon);
    RegisterWindowClass(kApplicationClassName, ApplicationWindowProc, 0, s.smallIcon);
    s.classesRegistered = true;
    // A popup with a caption and a system menu, as the task bar button's
    // menu needs; placed mid-screen, with no size.
    const TRect area = WorkArea();
    s.applicationWindow = CreateWindowExW(0, kApplicationClassName, ApplicationTitleFor(ExecutablePath()).c_str(),
                                          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                          area.Left + area.Width / 2, area.Top + area.Height / 2, 0, 0, nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!s.applicationWindow)
        throw std::runtime_error("cannot create the application window (error " + std::to_string(GetLastError()) +
                                 ")");
}

void FinalizeApplication()
{
    BackendState& s = State();
    // The window first, then its classes; the forms, and with them every
    // control's font, are gone already.
    if (s.applicationWindow)
        DestroyWindow(s.applicationWindow);
    s.applicationWindow = nullptr;
    s.applicationIconic = false;
    if (s.classesRegistered) {
        UnregisterClassW(kApplicationClassName, GetModuleHandleW(nullptr));
        UnregisterClassW(kFormClassName, GetModuleHandleW(nullptr));
    }
    s.classesRegistered = false;
    if (s.smallIcon)
        DestroyIcon(s.smallIcon);
    s.smallIcon = nullptr;
    for (const SharedFont& font : s.sharedFonts)
        DeleteObject(font.handle);
    s.sharedFonts.clear();
    FinalizeAccessibility();
}

bool RunMessageLoop()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchWithDialogKeys(msg);
    return true;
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
    // A GUI program has no console: the message goes in a box, under the
    // application's title.
    MessageBoxW(nullptr, Widen(message).c_str(), ApplicationTitleFor(ExecutablePath()).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace backend

// The C++ runtime names a demangler for its default terminate handler,
// which InitializeApplication replaces, and nothing else in the program
// demangles: defined here, before the runtime's library is searched, the
// runtime's demangler and the printf it formats with are never linked
// (72 KB of Quillop.exe). This answers as the ABI's __cxa_demangle does for
// a name that is not a mangled one. It must stay visible to the linker when
// the program is compiled as one unit (cmake/OneUnit.cmake).
#define QUILLOP_LINKER_NAME(prefix, name) QUILLOP_LINKER_NAME_JOINED(prefix, name)
#define QUILLOP_LINKER_NAME_JOINED(prefix, name) #prefix #name
extern "C" char* NameNotDemangled(const char* mangled, char* buffer, std::size_t* length, int* status) __asm__(
    QUILLOP_LINKER_NAME(__USER_LABEL_PREFIX__, __cxa_demangle));
extern "C" __attribute__((externally_visible, used)) char* NameNotDemangled(const char*, char*, std::size_t*,
                                                                           int* status)
{
    if (status)
        *status = -2;
    return nullptr;
}
