// What a back end provides: everything the component layer asks of the
// window system, and nothing else. Porting Quillop to a new platform is
// writing forms/<platform>/ with a definition of each function below, of
// NativeControl and NativeForm (what it keeps per window), and of the shell
// request declared in forms/ShellAPI.h, which refuses everything but opening
// a web address (CONTRIBUTING.md: how the build takes the folder). One back end is compiled into a program;
// forms/headless/ is this contract kept in memory, the shortest complete
// example, and the shared window cases (tests/window_test.cpp...) hold
// every back end to it.
//
// The neutral layer calls these on the window system's one thread. It keeps
// every setting itself (TControl, TForm): a back end reads them from the
// component it is handed, pushes one aspect when told that aspect changed,
// and calls back into the component for what the user does, never the
// other way round. What it calls back:
// - control.Click() for a click, Return or Space on a button;
// - TStaticText::MouseDown, MouseUp and MouseCancelled for the strip's
//   left button;
// - memo.TextChanged() whenever the user changed a memo's text;
// - form.AlignControls(width, height) on every change of the client area's
//   size (the first layout pass, a resize, maximising): the docked strip
//   follows only through it.
//
// Windows go in this order: ~TForm calls DestroyFormWindow first, and each
// control's DestroyControlWindow after it, with the form's window already
// gone; a control deleted while its form lives has its window destroyed
// then. So DestroyControlWindow must not reach the form's window.
#pragma once

#include <string>

#include "forms/Forms.h"

class TButton;
class TMemo;
class TStaticText;

namespace backend {

// The application
void InitializeApplication();              // sets up the window system; a second call does nothing
void FinalizeApplication();                // releases it, once no form is left
// Dispatches events until the main form is closed, then returns true; or
// may end the process itself there, with status 0. Where the window
// system's own loop runs on after main (the browser's: the page lives until
// its tab is closed), it returns false at once, and the forms live on.
bool RunMessageLoop();
void ShowErrorMessage(const std::string& message); // where the user sees it, under the program's name
int StartupShowCommand();                  // the launcher's show command (SW_...), or -1 where there is none

// The screen
int ScreenPixelsPerInch();                 // the resolution the layout is scaled to
int MeasureTextHeight(const TFont& font);  // the height of "0" in the font, as GDI measures it (ascent + descent)
TRgb SystemColor(TColor color);            // a system colour (clWindowText...) as the desktop has it now
int BorderHeight();                        // the system's border height, 1 on a standard desktop
int DoubleClickTime();                     // in milliseconds: two clicks closer than this are one gesture
long long ClockMilliseconds();             // a steady clock's reading, for the double-click time

// The form's window. Created after the layout is read and scaled, with the
// form's caption, colour and font; its controls are created next, then
// FinishFormWindow.
NativeForm* CreateFormWindow(TForm& form);
void FinishFormWindow(TForm& form);        // tab order, stacking, the stored outer size, the first layout pass
void DestroyFormWindow(NativeForm* native); // the window and its controls' windows; the components stay
void SetFormCaption(TForm& form);          // the title
void SetFormColor(TForm& form);            // the client area's background
void SetFormAccessibleTexts(TForm& form);  // its name and description for assistive technology
void SetFormBounds(TForm& form);           // the outer size (and place) BoundsRect gives, after creation
HWND FormHandle(const TForm& form);        // the window's handle, as ShellExecuteA takes it
TRect FormClientRect(const TForm& form);   // the client area's size (Left and Top 0)
// Places the window by form.PlacementIn (the screen's work area, the frame)
// unless poDefault; where a page or screen is the window, it is there.
void ShowForm(TForm& form, TStartState state);
void CloseForm(TForm& form);               // as the close button does: the main form's ends the loop
bool FormVisible(const TForm& form);       // shown, and not closed (TForm::Visible)
// Says the text (lines, LF between) to assistive technology as a polite
// announcement, after what it is saying now: no focus moves, and nothing
// the window shows changes. A back end without such a channel does nothing.
void AnnounceText(TForm& form, const std::string& text);

// The controls' windows. Each Create makes the control's window on the
// form with every setting the control has now; the Set functions push one
// aspect after it changed. Docked controls (Align) sit on the client area,
// the others on the content that scrolls under them.
NativeControl* CreateButton(TButton& button, TForm& form);      // Return and Space press it when focused
NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text); // multi-line, wrapping, Tab leaves it
NativeControl* CreateStaticText(TStaticText& text, TForm& form); // never focused; mouse to MouseDown/MouseUp
void DestroyControlWindow(NativeControl* native);
void SetControlBounds(TControl& control);  // BoundsRect, relative to the client area before scrolling
void SetControlFont(TControl& control);    // Font (its colour goes with SetControlColors)
void SetControlColors(TControl& control);  // ShownColors(): the font's colour and Color, made readable
void SetControlCaption(TControl& control); // a button's or a label's text (a label shows ShownCaptionOf's form)
void SetControlAccessibleTexts(TControl& control); // AccessibleName, AccessibleDescription, IsLink

// A memo's text, UTF-8 with LF line breaks. Offsets count UTF-16 code units
// of that text (a character outside the Basic Multilingual Plane is two, a
// line break one: Utf16Units in forms/memo_text.h), as the edit controls
// of Qt, Windows and the browser count them.
std::string MemoText(const TMemo& memo);
void SetMemoText(TMemo& memo, const std::string& text);
// Inserts at the end and leaves the caret after the text, nothing selected:
// a selection the user had is dropped, its text kept; the memo shows its end.
void AppendMemoText(TMemo& memo, const std::string& text);
bool MemoEndsWithLineBreak(const TMemo& memo); // empty, or the last character a line break
int MemoSelStart(const TMemo& memo);
int MemoSelLength(const TMemo& memo);

} // namespace backend
