// Drives a live form the way a person would, through the back end's real
// input path (mouse and key events on the native controls), and reads back
// what the native controls show. One implementation per back end.
#pragma once

#include <chrono>
#include <string>

#include "forms/Forms.h"

namespace driver {

enum class Key { Return, Space, Tab, BackTab, CtrlEnd, SelectAll, Escape };

// Shows the form as the program does at start-up, activates it and waits
// until it is on screen with its first focus.
void ShowAndActivate(TForm& form);
// Handles every event waiting now.
void Flush();
// Handles events as they come for `duration` (bounded waits use it between
// looks; see wait_until.h).
void HandleEventsFor(std::chrono::milliseconds duration);

// A left click in the middle of the control.
void Click(TControl& control);
// A key press and release, sent to whatever control has the focus.
void PressKey(TForm& form, Key key);
// Types `text` into the focused control character by character; '\n' is
// the Return key.
void Type(TForm& form, const std::string& text);
// Puts `text` on the clipboard and pastes it into the focused control with
// Ctrl+V.
void Paste(TForm& form, const std::string& text);

// The control that has the keyboard focus, or nullptr.
TControl* Focused(TForm& form);
// The window's title as the window system has it.
std::string WindowTitle(TForm& form);
// The control's rectangle as its native window reports it, relative to the
// origin of the scrolled content (undocked controls) or of the client area
// (docked ones), in pixels.
TRect NativeBounds(TControl& control);
// Resizes the client area and waits for the layout to follow.
void ResizeClient(TForm& form, int width, int height);
// Whether the control's caption, in its font, fits inside the area where
// the control draws text.
bool CaptionFits(TControl& control);
// What the control's window shows as its caption (a button's or label's
// text, ampersands taken as underlines), read from the window.
std::string NativeCaption(TControl& control);
// The text and background colours the control's window is drawn in, read
// from the window (a button's are the system's: not asked of one).
TShownColors NativeColors(TControl& control);
// What assistive technology learns of the control, read through the back
// end's accessibility interface (QAccessible, MSAA...), not the layout.
struct AccessibleTexts {
    std::string name, description;
    bool link = false;
};
AccessibleTexts Accessible(TControl& control);
// The height of the font the control's window draws its text in, as
// TFont::Height has it (negative: the em size in pixels).
int NativeFontHeight(TControl& control);
bool HorizontalScrollBarShown(TForm& form);
bool VerticalScrollBarShown(TForm& form);

} // namespace driver
