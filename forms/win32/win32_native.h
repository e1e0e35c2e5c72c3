// What the Win32 back end keeps for live controls and forms.
#pragma once

#include <windows.h>

#include <string>

#include "forms/StdCtrls.h"
#include "forms/backend.h"

// What every window of ours has: the handle, the procedure our subclass
// stands in front of, the brush its background is painted with.
struct NativeWindow {
    HWND hwnd = nullptr;
    WNDPROC originalProc = nullptr; // the class's own, under our subclass; none for a form
    HBRUSH brush = nullptr;
    bool ownsBrush = false;
    TColor brushColor = 0;
};

struct NativeControl : NativeWindow {
    enum Kind { Button, Edit, Static };
    TControl* control = nullptr;
    TForm* form = nullptr;
    Kind kind = Button;
    HFONT font = nullptr; // shared: AcquireFont, ReleaseFont
    // Memo text appended but not yet in the EDIT control (CRLF already).
    std::wstring pendingAppend;
    // The strip is ending the mouse capture of a click itself.
    bool releasingCapture = false;
};

struct NativeForm : NativeWindow {
    // How far the content is scrolled; the undocked controls sit this far
    // up and left of their layout positions.
    int scrollX = 0, scrollY = 0;
    HWND lastFocus = nullptr; // restored when the window is activated again
    bool inLayout = false;
    // Shown by the program and not closed since: while the application is
    // minimised the window is hidden, and this says it comes back.
    bool shown = false;
    // Taller than the work area, the window was fitted to it by Wine's own
    // frame; the window manager's may be taller (FitAfterPlacement).
    bool fitAfterPlacement = false;
    RECT placed{}; // where it was fitted
    // What assistive technology is to be told next, and the live region
    // that tells it (announce_win32.cpp).
    std::wstring announcement;
    HWND liveRegion = nullptr;
};

// Cuts the window loose from its component first, so none of our window
// procedures reaches a component that is going (its user data, our
// subclass); then destroys the window and frees an owned brush.
void DestroyNativeWindow(NativeWindow& native);
// The first half of that alone: for a form's controls, whose windows go
// with the form's.
void DetachNativeWindow(NativeWindow& native);

// A DLL of the system's, loaded from the system folder only (not from
// wherever the program was started); nullptr when it cannot be.
HMODULE LoadSystemLibrary(const wchar_t* name);

// COLORREF of a layout colour; system colours as the desktop has them.
COLORREF ToColorRef(TColor color);
// A brush of the colour: the system's shared one for system colours (not
// to be deleted, `owned` false), else a new one (`owned` true).
HBRUSH BrushFor(TColor color, bool& owned);
// One font object per typeface, size and style, shared by the controls
// that show it; each Acquire is matched by a Release.
HFONT AcquireFont(const TFont& font);
void ReleaseFont(HFONT font);
// The control that owns this child window, or nullptr when it is not one of ours.
NativeControl* NativeOf(HWND hwnd);
// The form of a top-level window of ours, or nullptr.
NativeForm* NativeFormOf(HWND hwnd);
// Where a control's window goes in the form's client area: undocked
// controls sit on the scrolled content, docked ones on the client.
TRect PlaceOf(const TControl& control, const TForm& form);
// Moves the control's window to PlaceOf.
void PlaceControlWindow(TControl& control);
// Scrolls the form so the undocked control is in view: its top left
// corner, and all of it where it fits above the docked controls.
void ScrollInView(TForm& form, const TControl& control);

// Answers WM_GETOBJECT for one of our controls: the system's own
// accessible object for it with the layout's name and description in
// front, and the strip as a link whose default action clicks it
// (accessible_win32.cpp). 0, the system's own answer, for other object ids.
LRESULT AccessibleObjectFor(NativeControl& native, WPARAM wParam, LPARAM lParam);
// Leaves the COM apartment that answering entered, once no form is left.
void FinalizeAccessibility();
// The messages of our own (WM_APP and above are the program's, Win32 docs),
// one number each, whichever window they are sent to.
enum : UINT {
    kAppendPending = WM_APP + 1, // to a memo: text is waiting to be appended
    kHandOnActivation,           // to the application window: it has been activated
    kAccessibleClick,            // to the strip, from its accessible default action: a click
    kAnnounce,                   // to a form: its announcement is waiting (AnnouncePending)
    kFitToWorkArea,              // to a form: the window manager moved it (FitAfterPlacement)
};
// Says the form's waiting announcement through its live region and UI
// Automation.
void AnnouncePending(NativeForm& native);
// Gives the window the polite live setting (dynamic annotation of its
// accessible object); false where the system cannot.
bool MarkLiveRegionPolite(HWND hwnd);
// UI Automation's notification of the text for the window, where the
// system has UiaRaiseNotificationEvent; nothing elsewhere.
void RaiseAutomationNotification(HWND hwnd, const std::wstring& text);

// The form window's class name, registered by InitializeApplication.
extern const wchar_t* const kFormClassName;
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Top-level windows of live forms, for the message loop's dialog handling
// and for hiding and showing them with the application.
void RegisterFormWindow(HWND hwnd);
void UnregisterFormWindow(HWND hwnd);
// Runs a message through the dialog manager of its form, or dispatches it.
void DispatchWithDialogKeys(MSG& msg);

// The application window: hidden from view, titled with the application's
// title, it owns the forms and carries the task bar button.
HWND ApplicationWindow();
// Puts the application window in this show state (SW_SHOWNOACTIVATE: on
// the task bar, not minimised; SW_SHOWMINNOACTIVE or SW_MINIMIZE).
// Minimising hides the forms; restoring brings back those shown.
void ShowApplication(int command);
// The form the application window hands its activation to.
void SetActiveForm(HWND form);

namespace backend {
// The primary screen less its task bars, where a window is placed.
TRect WorkArea();
// Dispatches the messages waiting now, then returns (a WM_QUIT is left for
// the message loop); the tests' driver flushes with it.
void ProcessMessages();
} // namespace backend
