#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/win32/edit_text.h"
#include "forms/win32/win32_native.h"
#include "forms/win32/wine_desktop.h"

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

// Places the undocked controls for the current scroll position.
void PlaceUndockedControls(const TForm& form)
{
    for (TControl* control : form.Controls())
        if (control->Align() == alNone)
            PlaceControlWindow(*control);
}

int ScrollPosition(HWND hwnd, int bar)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

// The bar clamps the position to its range.
void SetScrollPosition(NativeForm& native, int bar, int pos)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(native.hwnd, bar, &si, TRUE);
}

// Moves the content to where the scroll bars now stand.
void Follow(TForm& form, NativeForm& native)
{
    const int x = ScrollPosition(native.hwnd, SB_HORZ), y = ScrollPosition(native.hwnd, SB_VERT);
    if (x == native.scrollX && y == native.scrollY)
        return;
    native.scrollX = x;
    native.scrollY = y;
    PlaceUndockedControls(form);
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
    const int docked = form.DockedHeight();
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
    form.AlignControls(client.right, client.bottom);
    Follow(form, native);
    native.inLayout = false;
}

// The scroll position that shows [start, start + length) in a view this
// long: the far edge first, then the near one, so a control longer than
// the view shows its start.
int InView(int pos, int start, int length, int view)
{
    if (start + length > pos + view)
        pos = start + length - view;
    return std::min(pos, start);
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
    SetScrollPosition(native, bar, pos);
    Follow(form, native);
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
    // Asked at every paint, so a change of the system's colours (a
    // high-contrast theme switched on) is followed at once.
    const TShownColors shown = control->ShownColors();
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(shown.text.red, shown.text.green, shown.text.blue));
    SetBkColor(dc, RGB(shown.background.red, shown.background.green, shown.background.blue));
    return reinterpret_cast<LRESULT>(control->Native()->brush);
}

// Wine fits a window into the work area by the frame it would draw itself,
// and the window manager draws its own, which may be taller: one that keeps
// a new window's title bar inside the work area moves the window down by the
// difference (xfwm4's caption is 6 pixels taller than Wine's), and Wine
// reports the move here. The frame's bottom then lies that much below the
// work area, so after the first change the window manager makes once the
// window is shown, the window is fitted again by the amount measured.
// Only a window that was cut to the work area's height is fitted again, so
// one that fits is never changed; a change of size (a window manager that
// fits a window itself, or a maximise) is left as it is. Wine tells nothing
// of who moved the window: a person who drags it straight down over the
// work area's bottom edge before the window manager has made any change
// would see it shortened too. Nor does it tell the window manager's bottom
// border: where that is wider than Wine's, the difference stays over the
// work area's edge.
void FitAfterPlacement(HWND hwnd, NativeForm& native)
{
    RECT now{};
    GetWindowRect(hwnd, &now);
    if (!native.fitAfterPlacement || !native.shown || EqualRect(&now, &native.placed))
        return;
    native.fitAfterPlacement = false;
    const bool sameSize = now.right - now.left == native.placed.right - native.placed.left &&
                          now.bottom - now.top == native.placed.bottom - native.placed.top;
    // Straight down, as a manager keeping the title bar in the work area
    // moves it; a person's first drag seldom is. Fitted not from inside
    // Wine's handling of the manager's change: a size asked for meanwhile is
    // lost to it.
    if (sameSize && now.left == native.placed.left && now.top > native.placed.top)
        PostMessageW(hwnd, kFitToWorkArea, 0, 0);
}

void FitToWorkArea(HWND hwnd)
{
    RECT now{};
    GetWindowRect(hwnd, &now);
    const TRect area = backend::WorkArea();
    const int below = now.bottom - (area.Top + area.Height);
    if (below > 0 && !IsIconic(hwnd) && !IsZoomed(hwnd))
        SetWindowPos(hwnd, nullptr, 0, 0, now.right - now.left, now.bottom - now.top - below,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// What the form does with a message; the window procedure below guards it.
LRESULT FormMessage(TForm& form, NativeForm& native, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WINDOWPOSCHANGED:
        FitAfterPlacement(hwnd, native);
        break; // on to WM_SIZE and WM_MOVE
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            LayOut(form, native);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!lParam) { // the form's own bars, not a control's
            Scroll(form, native, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL) {
            Scroll(form, native, SB_VERT, -1, 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, native.brush);
        return 1;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        bool handled = false;
        const LRESULT brush = ControlColor(form, wParam, lParam, handled);
        if (handled)
            return brush;
        break;
    }
    case WM_COMMAND: {
        // IDOK and IDCANCEL from the dialog manager (Return, Escape) come
        // from no control: nothing to do. The strip reports its own clicks.
        TControl* control = ControlOf(form, reinterpret_cast<HWND>(lParam));
        if (control && control->Native()->kind == NativeControl::Button && HIWORD(wParam) == BN_CLICKED)
            control->Click();
        else if (control && control->Native()->kind == NativeControl::Edit && HIWORD(wParam) == EN_CHANGE)
            static_cast<TMemo*>(control)->TextChanged();
        return 0;
    }
    case DM_GETDEFID: {
        // Return clicks the focused button, as in a dialog.
        const TControl* focused = ControlOf(form, GetFocus());
        if (focused && focused->Native()->kind == NativeControl::Button)
            return MAKELRESULT(GetDlgCtrlID(focused->Native()->hwnd), DC_HASDEFID);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
            if (const TControl* control = ControlOf(form, reinterpret_cast<HWND>(wParam)))
                if (const HCURSOR cursor = CursorFor(control->Cursor())) {
                    SetCursor(cursor);
                    return TRUE;
                }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd, focus))
                native.lastFocus = focus;
        } else {
            SetActiveForm(hwnd);
            if (!HIWORD(wParam)) // not while minimised
                RestoreFocus(form, native);
        }
        return 0;
    case WM_SYSCOMMAND:
        // A form owned by the application window has no task bar button of
        // its own: minimising it minimises the application, whose button
        // brings it back. An unowned form minimises itself.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && GetWindow(hwnd, GW_OWNER)) {
            ShowApplication(SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus(form, native);
        return 0;
    case kAnnounce:
        AnnouncePending(native);
        return 0;
    case kFitToWorkArea:
        FitToWorkArea(hwnd);
        return 0;
    case WM_CLOSE:
        // The window lives as long as its form; closing hides it, and closing
        // the main form ends the message loop. A menu still open (a memo's
        // context menu, whose own loop delivered this message) goes first,
        // or its loop would outlive the window (EndMenu, Win32 docs).
        EndMenu();
        native.shown = false;
        ShowWindow(hwnd, SW_HIDE);
        if (&form == Application->MainForm())
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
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
    // No exception may unwind through the system's frames; the message then
    // counts as handled.
    LRESULT result = 0;
    CallFromWindowSystem(form, [&] { result = FormMessage(*form, *native, hwnd, message, wParam, lParam); });
    return result;
}

NativeForm* NativeFormOf(HWND hwnd)
{
    const TForm* form = hwnd ? FormOf(hwnd) : nullptr;
    NativeForm* native = form ? form->NativeWindow() : nullptr;
    return native && native->hwnd == hwnd ? native : nullptr;
}

void ScrollInView(TForm& form, const TControl& control)
{
    NativeForm* native = form.NativeWindow();
    if (!native || control.Align() != alNone)
        return;
    RECT client{};
    GetClientRect(native->hwnd, &client);
    const TRect& r = control.BoundsRect();
    const int x = InView(native->scrollX, r.Left, r.Width, client.right);
    const int y = InView(native->scrollY, r.Top, r.Height, std::max(0, static_cast<int>(client.bottom) - form.DockedHeight()));
    if (x != native->scrollX)
        SetScrollPosition(*native, SB_HORZ, x);
    if (y != native->scrollY)
        SetScrollPosition(*native, SB_VERT, y);
    Follow(form, *native);
}

namespace backend {

void DestroyFormWindow(NativeForm* native)
{
    UnregisterFormWindow(native->hwnd);
    // The controls' windows go with the form's: cut them loose from their
    // components first too.
    std::vector<NativeControl*> children;
    if (native->hwnd && IsWindow(native->hwnd))
        for (HWND child = GetWindow(native->hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (NativeControl* control = NativeOf(child)) {
                DetachNativeWindow(*control);
                children.push_back(control);
            }
    DestroyNativeWindow(*native);
    for (NativeControl* control : children)
        control->hwnd = nullptr;
    delete native;
}

NativeForm* CreateFormWindow(TForm& form)
{
    InitializeApplication(); // the window class, once
    auto native = std::make_unique<NativeForm>();
    // The frame as the system draws it around a client area.
    RECT frame{};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    const TRect client = form.PlacementIn(WorkArea(), {-frame.left, -frame.top, frame.right, frame.bottom});
    const TRect r{client.Left + frame.left, client.Top + frame.top, client.Width + frame.right - frame.left,
                  client.Height + frame.bottom - frame.top};
    int left = r.Left, top = r.Top;
    if (form.Position() == poDefault)
        left = top = CW_USEDEFAULT;
    native->brush = BrushFor(form.Color(), native->ownsBrush);
    native->brushColor = form.Color();
    // CreateWindowEx takes the outer size, which is what the layout stores.
    // Owned by the application window, the form gets no task bar button of
    // its own (the button shows the owner's title). Under a Linux window
    // manager it is a window of its own, as the desktop's other windows are
    // (wine_desktop.h). The window procedure finds the form from its first
    // message on, and this once made.
    const HWND owner = ManagedByLinuxWindowManager() ? nullptr : ApplicationWindow();
    const HWND hwnd = CreateWindowExW(kFormExStyle, kFormClassName, Widen(form.Caption()).c_str(), kFormStyle, left,
                                      top, r.Width, r.Height, owner, nullptr, GetModuleHandleW(nullptr), &form);
    if (!hwnd)
        throw std::runtime_error("cannot create the window of '" + form.Name + "' (error " +
                                 std::to_string(GetLastError()) + ")");
    native->hwnd = hwnd;
    native->fitAfterPlacement = form.BoundsRect().Height > WorkArea().Height;
    GetWindowRect(hwnd, &native->placed);
    RegisterFormWindow(hwnd);
    return native.release();
}

void FinishFormWindow(TForm& form)
{
    // Child windows are drawn in z-order, the higher over the lower, and the
    // dialog manager tabs in z-order too (GetNextDlgTabItem, Win32 docs),
    // skipping windows without WS_TABSTOP. So the controls Tab never visits
    // go on top, docked ones first, where the scrolled content cannot cover
    // the strip; the tab stops follow in tab order.
    std::vector<TControl*> order;
    for (const bool docked : {true, false})
        for (TControl* control : form.Controls())
            if (!control->TabStop() && (control->Align() != alNone) == docked)
                order.push_back(control);
    for (TControl* control : form.TabOrderList())
        order.push_back(control);
    HWND previous = HWND_TOP;
    for (TControl* control : order) {
        SetWindowPos(control->Native()->hwnd, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Native()->hwnd;
    }
    LayOut(form, *form.NativeWindow());
}

void SetFormCaption(TForm& form) { SetWindowTextW(form.NativeWindow()->hwnd, Widen(form.Caption()).c_str()); }

void SetFormColor(TForm& form)
{
    NativeForm& n = *form.NativeWindow();
    if (n.brushColor == form.Color())
        return;
    if (n.ownsBrush)
        DeleteObject(n.brush);
    n.brush = BrushFor(form.Color(), n.ownsBrush);
    n.brushColor = form.Color();
    InvalidateRect(n.hwnd, nullptr, TRUE);
}

// Read from the form whenever assistive technology asks (WM_GETOBJECT).
void SetFormAccessibleTexts(TForm&) {}

// The outer size, and the place unless the window system chose it.
void SetFormBounds(TForm& form)
{
    const TRect r = form.BoundsRect();
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (form.Position() != poDesigned)
        flags |= SWP_NOMOVE;
    SetWindowPos(form.NativeWindow()->hwnd, nullptr, r.Left, r.Top, r.Width, r.Height, flags);
}

HWND FormHandle(const TForm& form) { return form.NativeWindow()->hwnd; }

TRect FormClientRect(const TForm& form)
{
    RECT client{};
    GetClientRect(form.NativeWindow()->hwnd, &client);
    return {0, 0, client.right, client.bottom};
}

void ShowForm(TForm& form, TStartState state)
{
    const HWND hwnd = form.NativeWindow()->hwnd;
    form.NativeWindow()->shown = true;
    if (!GetWindow(hwnd, GW_OWNER)) {
        // A window of its own, on the task bar by itself.
        ShowWindow(hwnd, state == TStartState::ApplicationMinimized ? SW_SHOWMINNOACTIVE
                         : state == TStartState::Maximized         ? SW_SHOWMAXIMIZED
                                                                   : SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        return;
    }
    if (state == TStartState::ApplicationMinimized) {
        // The application goes to the task bar, not in front of the user's
        // work; the form shows when the application is restored.
        ShowApplication(SW_SHOWMINNOACTIVE);
        return;
    }
    ShowApplication(SW_SHOWNOACTIVATE);
    ShowWindow(hwnd, state == TStartState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(hwnd);
}

void CloseForm(TForm& form) { SendMessageW(form.NativeWindow()->hwnd, WM_CLOSE, 0, 0); }

bool FormVisible(const TForm& form) { return IsWindowVisible(form.NativeWindow()->hwnd) != FALSE; }

} // namespace backend
