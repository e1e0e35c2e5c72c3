// Quillop's window written directly against Win32, with no component layer
// and no layout to read: the same six controls, texts, fonts, colours and
// docked strip, scaled to the screen by the same rule, and the same two
// searches behind the buttons. bench/win32_startup.sh builds it as
// Quillop.exe is built, with Quillop.exe's resources, and measures Quillop
// against it: what Quillop spends beyond this is the layer's.
#include <windows.h>

namespace {

// The layout's figures, for 120 pixels per inch and a text height of 19.
constexpr int kLayoutPpi = 120, kLayoutTextHeight = 19, kFontHeight = -17;
constexpr COLORREF kIntroductionColor = 14548991; // pale yellow, 0x00BBGGRR
constexpr UINT_PTR kButton1 = 100, kButton2 = 101, kStrip = 102;

const wchar_t kMemo1Text[] =
    L"There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose \r\n"
    L"reversed digits give the rounded equivalent Centigrade value. What are they?\r\n\r\n";
const wchar_t kMemo2Text[] =
    L"What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     \r\n"
    L"\r\n"
    L"(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one \r\n"
    L"solution was 13*58+41*6 and that there was a clever way  to determine the other\r\n"
    L"solution.  Unfortunaltely my cat ate the page before I got around to turning it over \r\n"
    L"to see the \"clever\" method.  Anyone have a clue?)\r\n";
const wchar_t kMemo3Text[] =
    L"Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each \r\n"
    L"problem asks for the only two solutions to the given question.\r\n";
// The maker's address Quillop is built with by default (ui/CMakeLists.txt).
const wchar_t kMakerUrl[] = L"https://quillop.example/";
const wchar_t kCredit[] = L"Quillop, by the Quillop team: https://quillop.example/";

struct Window {
    HWND form, button1, memo1, memo2, button2, memo3, strip;
    HFONT font, stripFont;
    HBRUSH introductionBrush;
    int stripHeight;
};
Window w;

void Append(HWND memo, const wchar_t* line)
{
    const int end = GetWindowTextLengthW(memo);
    SendMessageW(memo, EM_SETSEL, end, end);
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
}

void SearchReversedTemperatures()
{
    for (int f = 10; f <= 99; ++f) {
        // (f - 32) * 5 / 9 rounded half away from zero; a ninth is never a half.
        const int n = (f - 32) * 5, c = (n >= 0 ? n + 4 : n - 4) / 9;
        if (c > 10 && c < 99 && c == f / 10 + f % 10 * 10) {
            wchar_t line[32];
            wsprintfW(line, L"F:%2d  C:%2d\r\n", f, c);
            Append(w.memo1, line);
        }
    }
}

void SearchCoefficientPairs()
{
    for (int a = 13; a < 1000; a += 13)
        for (int b = 41; a + b <= 1000; b += 41)
            if (a + b == 1000) {
                wchar_t line[64];
                wsprintfW(line, L"%d+%d=1000 (13*%d + 41*%d = 1000)\r\n", a, b, a / 13, b / 41);
                Append(w.memo2, line);
            }
}

// Whether the browser started is not the window's business. shell32 and
// what it brings are loaded the first time the strip is clicked.
void OpenMakersPage()
{
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    static ShellExecuteFn shellExecute = nullptr;
    if (!shellExecute)
        if (const HMODULE shell = LoadLibraryW(L"shell32.dll"))
            shellExecute = reinterpret_cast<ShellExecuteFn>(
                reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteW")));
    if (shellExecute)
        shellExecute(w.form, L"open", kMakerUrl, nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The strip stays docked along the bottom edge.
        if (w.strip)
            MoveWindow(w.strip, 0, HIWORD(lParam) - w.stripHeight, LOWORD(lParam), w.stripHeight, TRUE);
        return 0;
    case WM_CTLCOLOREDIT:
        if (reinterpret_cast<HWND>(lParam) == w.memo3) {
            SetBkColor(reinterpret_cast<HDC>(wParam), kIntroductionColor);
            return reinterpret_cast<LRESULT>(w.introductionBrush);
        }
        break;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == w.strip) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wParam) == w.strip && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
            return TRUE;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kButton1 && HIWORD(wParam) == BN_CLICKED)
            SearchReversedTemperatures();
        else if (LOWORD(wParam) == kButton2 && HIWORD(wParam) == BN_CLICKED)
            SearchCoefficientPairs();
        else if (LOWORD(wParam) == kStrip && HIWORD(wParam) == STN_CLICKED)
            OpenMakersPage();
        return 0;
    case DM_GETDEFID: {
        // Return clicks the focused button.
        const HWND focus = GetFocus();
        if (focus == w.button1 || focus == w.button2)
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND Child(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int left, int top, int width,
           int height, int textHeight, UINT_PTR id, HFONT font)
{
    // The layout's rule: positions scale by the measured text height over
    // the stored one, through the edges.
    const int l = MulDiv(left, textHeight, kLayoutTextHeight), t = MulDiv(top, textHeight, kLayoutTextHeight);
    const int r = MulDiv(left + width, textHeight, kLayoutTextHeight);
    const int b = MulDiv(top + height, textHeight, kLayoutTextHeight);
    const HWND hwnd = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, l, t,
                                      r - l, b - t, w.form, reinterpret_cast<HMENU>(id), nullptr, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

} // namespace

// Visible to the C runtime, which calls it, when compiled as the whole program.
__attribute__((externally_visible)) int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"SameControls";
    RegisterClassW(&wc);

    // Fonts scale by the screen's resolution, then the controls by the text
    // height measured in that font.
    const HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    const int height = MulDiv(kFontHeight, ppi, kLayoutPpi);
    w.font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    SIZE size{};
    const HGDIOBJ old = SelectObject(screen, w.font);
    GetTextExtentPoint32W(screen, L"0", 1, &size);
    const int textHeight = size.cy;
    w.stripFont = CreateFontW(MulDiv(kFontHeight, textHeight, kLayoutTextHeight), 0, 0, 0, FW_BOLD, FALSE, TRUE, FALSE,
                              DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    SelectObject(screen, w.stripFont);
    GetTextExtentPoint32W(screen, L"0", 1, &size);
    w.stripHeight = size.cy + 4 * GetSystemMetrics(SM_CYBORDER);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    w.introductionBrush = CreateSolidBrush(kIntroductionColor);

    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int width = 892, windowHeight = 594;
    w.form = CreateWindowExW(WS_EX_CONTROLPARENT, L"SameControls", L"Same controls - \"Quillop\"",
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, area.left + (area.right - area.left - width) / 2,
                             area.top + (area.bottom - area.top - windowHeight) / 2, width, windowHeight, nullptr,
                             nullptr, instance, nullptr);
    RECT client{};
    GetClientRect(w.form, &client);
    // The strip first: on top of the others in z-order, out of the tab order.
    w.strip = CreateWindowExW(0, L"STATIC", kCredit, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_CENTER, 0,
                              client.bottom - w.stripHeight, client.right, w.stripHeight, w.form,
                              reinterpret_cast<HMENU>(kStrip), nullptr, nullptr);
    SendMessageW(w.strip, WM_SETFONT, reinterpret_cast<WPARAM>(w.stripFont), FALSE);
    const DWORD memo = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP;
    w.button1 = Child(L"BUTTON", L"Button1", BS_PUSHBUTTON | WS_TABSTOP, 0, 24, 136, 75, 25, textHeight, kButton1, w.font);
    w.memo1 = Child(L"EDIT", kMemo1Text, memo | WS_VSCROLL, WS_EX_CLIENTEDGE, 120, 136, 689, 121, textHeight, 0, w.font);
    w.memo2 = Child(L"EDIT", kMemo2Text, memo, WS_EX_CLIENTEDGE, 120, 288, 689, 185, textHeight, 0, w.font);
    w.button2 = Child(L"BUTTON", L"Button2", BS_PUSHBUTTON | WS_TABSTOP, 0, 24, 288, 75, 25, textHeight, kButton2, w.font);
    w.memo3 = Child(L"EDIT", kMemo3Text, memo, WS_EX_CLIENTEDGE, 120, 40, 689, 73, textHeight, 0, w.font);
    const HWND memos[] = {w.memo1, w.memo2, w.memo3};
    for (const HWND edit : memos)
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0); // every click's answers kept

    ShowWindow(w.form, show);
    UpdateWindow(w.form);
    SetFocus(w.button1);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        if (!IsDialogMessageW(w.form, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    DeleteObject(w.font);
    DeleteObject(w.stripFont);
    DeleteObject(w.introductionBrush);
    return 0;
}
