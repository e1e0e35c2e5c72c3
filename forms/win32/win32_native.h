// What the Win32 back end keeps for live controls and forms.
#pragma once

#include <windows.h>

#include <string>

#include "forms/Forms.h"

struct NativeControl {
    enum Kind { Button, Edit, Static };
    HWND hwnd = nullptr;
    TControl* control = nullptr;
    TForm* form = nullptr;
    Kind kind = Button;
    WNDPROC originalProc = nullptr; // the EDIT class's own, under our subclass
    // What was last pushed to the window, so a move does not recreate the
    // font or reset the caption, and an unchanged place is not set again.
    TRect placed;
    HFONT font = nullptr; // shared: AcquireFont, ReleaseFont
    TFont fontShown;
    HBRUSH brush = nullptr;
    bool ownsBrush = false;
    TColor brushColor = 0;
    std::wstring captionShown;
    bool shownOnce = false;
    // Memo text appended but not yet in the EDIT control (CRLF already).
    std::wstring pendingAppend;
};

struct NativeForm {
    HWND hwnd = nullptr;
    HBRUSH brush = nullptr;
    bool ownsBrush = false;
    TColor brushColor = 0;
    // How far the content is scrolled; the undocked controls sit this far
    // up and left of their layout positions.
    int scrollX = 0, scrollY = 0;
    HWND lastFocus = nullptr; // restored when the window is activated again
    bool activatedOnce = false;
    bool inLayout = false;
};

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
// Where a control's window goes in the form's client area: undocked
// controls sit on the scrolled content, docked ones on the client.
TRect PlaceOf(const TControl& control, const TForm& form);
// Creates a child window of the form's, in its place and with its caption,
// and adopts it as the control's.
NativeControl* CreateChild(TControl& control, TForm& form, NativeControl::Kind kind, const wchar_t* className,
                           DWORD style, DWORD exStyle, const std::wstring& caption);
// The form window's class name, registered by InitializeApplication.
extern const wchar_t* const kFormClassName;
// Top-level windows of live forms, for the message loop's dialog handling.
void RegisterFormWindow(HWND hwnd);
void UnregisterFormWindow(HWND hwnd);
// Runs a message through the dialog manager of its form, or dispatches it.
void DispatchWithDialogKeys(MSG& msg);
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
