#include <algorithm>
#include <stdexcept>
#include <string>

#include <windowsx.h>

#include "forms/win32/edit_text.h"
#include "forms/StdCtrls.h"
#include "forms/win32/win32_native.h"

namespace {

// Child window ids start above IDOK and IDCANCEL, which the dialog manager
// sends for Return and Escape.
constexpr int kFirstChildId = 100;

// Under Wine an EDIT control with a scroll bar takes about 10 ms for every
// change, so text appended by one handler goes in at once, when the message
// loop next runs or something reads the control, whichever comes first.
void AppendPending(NativeControl& native)
{
    if (native.pendingAppend.empty())
        return;
    const std::wstring text = std::move(native.pendingAppend);
    native.pendingAppend.clear();
    const int end = GetWindowTextLengthW(native.hwnd);
    SendMessageW(native.hwnd, EM_SETSEL, end, end);
    SendMessageW(native.hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// The memo's EDIT control asks for every key in a dialog-style loop. It
// keeps Return (a new line) but gives Tab back, so Tab leaves the memo, and
// Escape, which the dialog manager turns into a cancel command the form
// ignores.
LRESULT MemoMessage(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAppendPending) {
        AppendPending(native);
        return 0;
    }
    // Whatever the control does next sees the whole text.
    AppendPending(native);
    // A multi-line EDIT that the dialog manager has put in dialog mode (it
    // sent WM_GETDLGCODE, Win32 docs) posts WM_CLOSE to its parent on
    // Escape, which would close the window: Escape does nothing in a memo,
    // whichever way it comes.
    if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE)
        return 0;
    // Ctrl+A selects all, as in every other text box people use; the
    // classic EDIT control does it only with Common Controls 6, which the
    // program does not use. Its character (0x01) then has nothing to do.
    if (message == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
        SendMessageW(native.hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message == WM_CHAR && wParam == 0x01)
        return 0;
    LRESULT result = CallWindowProcW(native.originalProc, native.hwnd, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        // With DLGC_HASSETSEL the dialog manager selects all the text when
        // Tab enters the memo (WM_GETDLGCODE, Win32 docs); the caret stays
        // where the user left it instead.
        result &= ~DLGC_HASSETSEL;
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
    }
    return result;
}

// The left button's messages go to the strip, which decides what is a
// click; the mouse is captured from the press, so the release comes here
// wherever it is. A STATIC with SS_NOTIFY would itself report STN_CLICKED
// as the button goes down and STN_DBLCLK on a double-click's second press
// (STN_CLICKED, STN_DBLCLK, Win32 docs), so those messages stop here.
LRESULT StripMessage(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& strip = static_cast<TStaticText&>(*native.control);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        strip.MouseDown(message == WM_LBUTTONDBLCLK);
        if (strip.MousePressed())
            SetCapture(native.hwnd);
        return 0;
    case WM_LBUTTONUP: {
        if (!strip.MousePressed())
            return 0;
        RECT client{};
        GetClientRect(native.hwnd, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        native.releasingCapture = true; // its WM_CAPTURECHANGED is no cancellation
        ReleaseCapture();
        native.releasingCapture = false;
        strip.MouseUp(PtInRect(&client, at) != FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (!native.releasingCapture)
            strip.MouseCancelled(); // taken away mid-click: no click
        return 0;
    default:
        return CallWindowProcW(native.originalProc, native.hwnd, message, wParam, lParam);
    }
}

LRESULT ControlMessage(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT) {
        if (const LRESULT object = AccessibleObjectFor(native, wParam, lParam))
            return object;
    } else if (message == kAccessibleClick) {
        static_cast<TStaticText&>(*native.control).Press();
        return 0;
    }
    if (message == WM_SETFOCUS) {
        // The focused control is in view, however the focus came.
        const LRESULT result = CallWindowProcW(native.originalProc, native.hwnd, message, wParam, lParam);
        ScrollInView(*native.form, *native.control);
        return result;
    }
    switch (native.kind) {
    case NativeControl::Edit: return MemoMessage(native, message, wParam, lParam);
    case NativeControl::Static: return StripMessage(native, message, wParam, lParam);
    case NativeControl::Button: break;
    }
    return CallWindowProcW(native.originalProc, native.hwnd, message, wParam, lParam);
}

// Our procedure in front of every control's class procedure.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    NativeControl* native = NativeOf(hwnd);
    if (!native || !native->originalProc)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // No exception may unwind through the system's frames; the message then
    // counts as handled.
    LRESULT result = 0;
    CallFromWindowSystem(native->control, [&] { result = ControlMessage(*native, message, wParam, lParam); });
    return result;
}

// The memo's EDIT control, with any appended text in it.
HWND EditOf(NativeControl* native)
{
    AppendPending(*native);
    return native->hwnd;
}

int EditLength(HWND edit) { return GetWindowTextLengthW(edit); }

std::wstring EditText(HWND edit)
{
    std::wstring text(static_cast<size_t>(EditLength(edit)) + 1, L'\0');
    const int copied = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

// The EDIT control counts CRLF as two characters; the program counts LF as one.
int WithoutCarriageReturns(const std::wstring& text, DWORD offset)
{
    const size_t end = std::min<size_t>(offset, text.size());
    int crlf = 0;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++crlf;
    return static_cast<int>(end) - crlf;
}

// Creates a child window of the form's, in its place and with its caption,
// adopts it as the control's, puts our window procedure in front of its
// class's and gives it the control's font and colours. Created where it
// belongs and with its caption: under Wine an EDIT control resized from
// nothing lays itself out again, a few milliseconds each.
NativeControl* CreateChild(TControl& control, TForm& form, NativeControl::Kind kind, const wchar_t* className,
                           DWORD style, DWORD exStyle, const std::wstring& caption)
{
    const HWND parent = form.Handle();
    int id = kFirstChildId;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++id;
    const TRect r = PlaceOf(control, form);
    const HWND hwnd = CreateWindowExW(exStyle, className, caption.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                      r.Left, r.Top, r.Width, r.Height, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                      nullptr);
    if (!hwnd)
        throw std::runtime_error("cannot create the window of '" + control.Name + "' (error " +
                                 std::to_string(GetLastError()) + ")");
    auto* native = new NativeControl;
    native->hwnd = hwnd;
    native->control = &control;
    native->form = &form;
    native->kind = kind;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    native->originalProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    native->font = AcquireFont(control.Font());
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(native->font), FALSE);
    native->brush = BrushFor(control.Color(), native->ownsBrush);
    native->brushColor = control.Color();
    return native;
}

// A button's or a label's text; a memo's caption is not its text.
std::wstring CaptionOf(const TControl& control)
{
    return control.Native()->kind == NativeControl::Edit ? std::wstring() : Widen(control.Caption());
}

} // namespace

NativeControl* NativeOf(HWND hwnd)
{
    return hwnd ? reinterpret_cast<NativeControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

TRect PlaceOf(const TControl& control, const TForm& form)
{
    const NativeForm* native = form.NativeWindow();
    const bool scrolled = control.Align() == alNone && native;
    const TRect& r = control.BoundsRect();
    return {r.Left - (scrolled ? native->scrollX : 0), r.Top - (scrolled ? native->scrollY : 0), r.Width, r.Height};
}

void PlaceControlWindow(TControl& control)
{
    NativeControl* native = control.Native();
    if (!native || !native->hwnd)
        return;
    const TRect place = PlaceOf(control, *native->form);
    RECT before{};
    GetClientRect(native->hwnd, &before);
    SetWindowPos(native->hwnd, nullptr, place.Left, place.Top, place.Width, place.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A resized window repaints only the part it gained (its class has no
    // CS_HREDRAW); centred or right-aligned text moves with the width, so
    // all of the strip is drawn again.
    if (native->kind == NativeControl::Static && before.right != place.Width)
        InvalidateRect(native->hwnd, nullptr, TRUE);
}

namespace backend {

void DestroyControlWindow(NativeControl* native)
{
    // The window goes before the font it shows.
    DestroyNativeWindow(*native);
    if (native->font)
        ReleaseFont(native->font);
    delete native;
}

void SetControlBounds(TControl& control) { PlaceControlWindow(control); }

void SetControlFont(TControl& control)
{
    NativeControl& n = *control.Native();
    const HFONT old = n.font;
    n.font = AcquireFont(control.Font());
    SendMessageW(n.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(n.font), TRUE);
    if (old)
        ReleaseFont(old);
}

// The text colour is chosen at every paint (WM_CTLCOLOR...); the brush
// is the background's.
void SetControlColors(TControl& control)
{
    NativeControl& n = *control.Native();
    if (n.brushColor != control.Color()) {
        if (n.brush && n.ownsBrush)
            DeleteObject(n.brush);
        n.brush = BrushFor(control.Color(), n.ownsBrush);
        n.brushColor = control.Color();
    }
    InvalidateRect(n.hwnd, nullptr, TRUE);
}

void SetControlCaption(TControl& control)
{
    if (control.Native()->kind != NativeControl::Edit)
        SetWindowTextW(control.Native()->hwnd, CaptionOf(control).c_str());
}

// Read from the control whenever assistive technology asks (WM_GETOBJECT).
void SetControlAccessibleTexts(TControl&) {}

NativeControl* CreateButton(TButton& button, TForm& form)
{
    return CreateChild(button, form, NativeControl::Button, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0,
                       Widen(button.Caption()));
}

NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text)
{
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP;
    if (memo.ScrollBars() == ssVertical || memo.ScrollBars() == ssBoth)
        style |= WS_VSCROLL;
    if (memo.ScrollBars() == ssHorizontal || memo.ScrollBars() == ssBoth)
        style |= WS_HSCROLL; // lines still wrap: no ES_AUTOHSCROLL
    NativeControl* native = CreateChild(memo, form, NativeControl::Edit, L"EDIT", style, WS_EX_CLIENTEDGE, {});
    // The default limit (about 30,000 characters) would drop answers after a
    // few hundred clicks; 0 lifts it to the largest the control takes.
    SendMessageW(native->hwnd, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(native->hwnd, ToEditText(text).c_str());
    return native;
}

NativeControl* CreateStaticText(TStaticText& strip, TForm& form)
{
    // One line, ended with an ellipsis when it does not fit: a narrow strip
    // would otherwise wrap its caption onto a second line that its height
    // cuts off (SS_ENDELLIPSIS draws a single line, Win32 docs).
    DWORD style = SS_NOTIFY | SS_ENDELLIPSIS;
    style |= strip.Alignment() == taCenter ? SS_CENTER : strip.Alignment() == taRightJustify ? SS_RIGHT : SS_LEFT;
    return CreateChild(strip, form, NativeControl::Static, L"STATIC", style, 0, Widen(strip.Caption()));
}

std::string MemoText(const TMemo& memo) { return FromEditText(EditText(EditOf(memo.Native()))); }

void SetMemoText(TMemo& memo, const std::string& text)
{
    memo.Native()->pendingAppend.clear();
    SetWindowTextW(memo.Native()->hwnd, ToEditText(text).c_str());
}

// Selects the end and replaces the selection with the text: the caret ends
// after it and any selection is gone.
void AppendMemoText(TMemo& memo, const std::string& text)
{
    NativeControl& native = *memo.Native();
    if (native.pendingAppend.empty())
        PostMessageW(native.hwnd, kAppendPending, 0, 0);
    native.pendingAppend += ToEditText(text);
}

bool MemoEndsWithLineBreak(const TMemo& memo)
{
    NativeControl* native = memo.Native();
    if (!native->pendingAppend.empty())
        return native->pendingAppend.back() == L'\n';
    // The last line is empty only after a hard line break: a soft wrap always
    // carries at least one character onto the next line.
    const HWND edit = EditOf(native);
    const LRESULT lastLine = SendMessageW(edit, EM_GETLINECOUNT, 0, 0) - 1;
    const LRESULT lastLineStart = SendMessageW(edit, EM_LINEINDEX, lastLine, 0);
    return SendMessageW(edit, EM_LINELENGTH, lastLineStart, 0) == 0;
}

int MemoSelStart(const TMemo& memo)
{
    const HWND edit = EditOf(memo.Native());
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return WithoutCarriageReturns(EditText(edit), start);
}

int MemoSelLength(const TMemo& memo)
{
    const HWND edit = EditOf(memo.Native());
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = EditText(edit);
    return WithoutCarriageReturns(text, end) - WithoutCarriageReturns(text, start);
}

} // namespace backend
