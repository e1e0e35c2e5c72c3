#include <algorithm>
#include <stdexcept>
#include <string>

#include "edit_text.h"
#include "win32_native.h"

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

TForm* FormOf(HWND hwnd) { return reinterpret_cast<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

TControl* ControlOf(const TForm& form, HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    for (TControl* control : form.Controls())
        if (control->Native() && control->Native()->hwnd == hwnd)
            return control;
    return nullptr;
}

// Re-applies the layout bounds, which places undocked controls for the
// current scroll position.
void PlaceUndockedControls(const TForm& form)
{
    for (TControl* control : form.Controls())
        if (control->Align() == alNone) {
            const TRect r = control->BoundsRect();
            control->SetBounds(r.Left, r.Top, r.Width, r.Height);
        }
}

int DockedHeight(const TForm& form)
{
    int height = 0;
    for (const TControl* control : form.Controls())
        if (control->Align() == alBottom)
            height += control->BoundsRect().Height;
    return height;
}

int ScrollPosition(HWND hwnd, int bar)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// The form's own scroll bars cover what the client area cannot show of the
// undocked controls; the docked strip takes its height off the bottom.
// Showing or hiding a bar resizes the client area, so repeat until it settles.
void LayOut(TForm& form, NativeForm& native)
{
    if (native.inLayout)
        return; // the WM_SIZE a scroll bar causes; the loop below sees it
    native.inLayout = true;
    const HWND hwnd = native.hwnd;
    const TRect range = form.ScrollRange();
    const int docked = DockedHeight(form);
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int pass = 0; pass < 4; ++pass) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = range.Width - 1;
        si.nPage = static_cast<UINT>(std::max<LONG>(0, client.right));
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
        si.nMax = range.Height - 1;
        si.nPage = static_cast<UINT>(std::max<LONG>(0, client.bottom - docked));
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
        RECT now{};
        GetClientRect(hwnd, &now);
        const bool settled = now.right == client.right && now.bottom == client.bottom;
        client = now;
        if (settled)
            break;
    }
    native.scrollX = ScrollPosition(hwnd, SB_HORZ);
    native.scrollY = ScrollPosition(hwnd, SB_VERT);
    form.AlignControls(client.right, client.bottom);
    PlaceUndockedControls(form);
    native.inLayout = false;
}

void Scroll(TForm& form, NativeForm& native, int bar, int request, int wheelLines = 0)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(native.hwnd, bar, &si))
        return;
    const int line = std::max(1, form.TextHeight());
    int pos = si.nPos;
    switch (request) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: pos -= wheelLines * line; break;
    }
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(native.hwnd, bar, &si, TRUE);
    const int x = ScrollPosition(native.hwnd, SB_HORZ), y = ScrollPosition(native.hwnd, SB_VERT);
    if (x == native.scrollX && y == native.scrollY)
        return;
    native.scrollX = x;
    native.scrollY = y;
    PlaceUndockedControls(form);
}

// Where the focus goes when the form becomes active: back where it was,
// the first time to the first control in tab order.
void RestoreFocus(const TForm& form, NativeForm& native)
{
    HWND target = native.lastFocus;
    if (!target || !IsWindow(target) || !IsChild(native.hwnd, target)) {
        const TControl* first = form.FirstFocusControl();
        target = first && first->Native() ? first->Native()->hwnd : native.hwnd;
    }
    SetFocus(target);
}

HCURSOR CursorFor(TCursor cursor)
{
    const wchar_t* id = nullptr;
    switch (cursor) {
    case crHandPoint: id = reinterpret_cast<LPCWSTR>(IDC_HAND); break;
    case crIBeam: id = reinterpret_cast<LPCWSTR>(IDC_IBEAM); break;
    case crArrow: id = reinterpret_cast<LPCWSTR>(IDC_ARROW); break;
    default: return nullptr;
    }
    return LoadCursorW(nullptr, id);
}

LRESULT ControlColor(const TForm& form, WPARAM wParam, LPARAM lParam, bool& handled)
{
    const TControl* control = ControlOf(form, reinterpret_cast<HWND>(lParam));
    handled = control != nullptr;
    if (!control)
        return 0;
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, ToColorRef(control->Font().Color));
    SetBkColor(dc, ToColorRef(control->Color()));
    return reinterpret_cast<LRESULT>(control->Native()->brush);
}

} // namespace

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    TForm* form = FormOf(hwnd);
    NativeForm* native = form ? form->NativeWindow() : nullptr;
    if (!native || native->hwnd != hwnd)
        return DefWindowProcW(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            LayOut(*form, *native);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!lParam) { // the form's own bars, not a control's
            Scroll(*form, *native, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL) {
            Scroll(*form, *native, SB_VERT, -1, 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, native->brush);
        return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        bool handled = false;
        const LRESULT brush = ControlColor(*form, wParam, lParam, handled);
        if (handled)
            return brush;
        break;
    }
    case WM_COMMAND: {
        TControl* control = ControlOf(*form, reinterpret_cast<HWND>(lParam));
        if (!control)
            return 0; // IDOK and IDCANCEL from the dialog manager: nothing to do
        const NativeControl::Kind kind = control->Native()->kind;
        const WORD code = HIWORD(wParam);
        if ((kind == NativeControl::Button && code == BN_CLICKED) ||
            (kind == NativeControl::Static && (code == STN_CLICKED || code == STN_DBLCLK)))
            control->Click();
        return 0;
    }
    case DM_GETDEFID: {
        // Return clicks the focused button, as in a dialog.
        const TControl* focused = ControlOf(*form, GetFocus());
        if (focused && focused->Native()->kind == NativeControl::Button)
            return MAKELRESULT(GetDlgCtrlID(focused->Native()->hwnd), DC_HASDEFID);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
            if (const TControl* control = ControlOf(*form, reinterpret_cast<HWND>(wParam)))
                if (const HCURSOR cursor = CursorFor(control->Cursor())) {
                    SetCursor(cursor);
                    return TRUE;
                }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                native->lastFocus = focus;
        } else if (!HIWORD(wParam)) { // not while minimised
            RestoreFocus(*form, *native);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(*form, *native);
        return 0;
    case WM_CLOSE:
        // The window lives as long as its form; closing hides it, and closing
        // the main form ends the message loop.
        ShowWindow(hwnd, SW_HIDE);
        if (form == Application->MainForm())
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void NativeFormDeleter::operator()(NativeForm* native) const
{
    if (!native)
        return;
    if (native->hwnd && IsWindow(native->hwnd)) {
        UnregisterFormWindow(native->hwnd);
        SetWindowLongPtrW(native->hwnd, GWLP_USERDATA, 0);
        DestroyWindow(native->hwnd);
    }
    if (native->brush && native->ownsBrush)
        DeleteObject(native->brush);
    delete native;
}

void TForm::CreateNativeWindow()
{
    backend::InitializeApplication(); // the window class, once
    nativeForm_.reset(new NativeForm);
    const TRect r = PlacementIn(backend::WorkArea());
    int left = r.Left, top = r.Top;
    if (position_ == poDefault)
        left = top = CW_USEDEFAULT;
    nativeForm_->brush = BrushFor(color_, nativeForm_->ownsBrush);
    nativeForm_->brushColor = color_;
    // CreateWindowEx takes the outer size, which is what the layout stores.
    const HWND hwnd = CreateWindowExW(kFormExStyle, kFormClassName, Widen(Caption()).c_str(), kFormStyle, left, top,
                                      r.Width, r.Height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd)
        throw std::runtime_error("cannot create the window of '" + Name + "' (error " +
                                 std::to_string(GetLastError()) + ")");
    nativeForm_->hwnd = hwnd;
    RegisterFormWindow(hwnd);
    for (TControl* control : controls_)
        control->CreateNative(*this);
    // The dialog manager tabs in z-order: make it the tab order.
    HWND previous = HWND_TOP;
    for (TControl* control : TabOrderList()) {
        SetWindowPos(control->Native()->hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Native()->hwnd;
    }
    LayOut(*this, *nativeForm_);
}

void TForm::ApplyToNative()
{
    if (!nativeForm_ || !nativeForm_->hwnd)
        return;
    NativeForm& n = *nativeForm_;
    SetWindowTextW(n.hwnd, Widen(Caption()).c_str());
    if (n.brushColor != color_) {
        if (n.ownsBrush)
            DeleteObject(n.brush);
        n.brush = BrushFor(color_, n.ownsBrush);
        n.brushColor = color_;
        InvalidateRect(n.hwnd, nullptr, TRUE);
    }
}

HWND TForm::Handle() const { return nativeForm_ ? nativeForm_->hwnd : nullptr; }

int TForm::ClientWidth() const
{
    RECT client{};
    return Handle() && GetClientRect(Handle(), &client) ? client.right : BoundsRect().Width;
}

int TForm::ClientHeight() const
{
    RECT client{};
    return Handle() && GetClientRect(Handle(), &client) ? client.bottom : BoundsRect().Height;
}

void TForm::Show(TStartState state)
{
    const HWND hwnd = Handle();
    switch (state) {
    case TStartState::Maximized: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    // The application goes to the task bar, not in front of the user's work.
    case TStartState::ApplicationMinimized: ShowWindow(hwnd, SW_SHOWMINNOACTIVE); break;
    case TStartState::Normal: ShowWindow(hwnd, SW_SHOWNORMAL); break;
    }
    UpdateWindow(hwnd);
}

void TForm::Close()
{
    if (Handle())
        SendMessageW(Handle(), WM_CLOSE, 0, 0);
}

bool TForm::Visible() const { return Handle() && IsWindowVisible(Handle()); }
