// A person's input to the headless back end: the way in that the window
// system's events take elsewhere, into the same components' calls.
#pragma once

#include <string>
#include <vector>

#include "forms/Forms.h"

namespace headless {

enum class Key { Return, Space, Tab, BackTab, CtrlEnd, CtrlA, Escape };

// The left button pressed and released in the middle of the control.
void Click(TControl& control);
// The left button pressed on the control and released at a point of the
// client area, over the control or off it.
void Press(TControl& control);
void Release(TControl& control, bool overTheControl);
void PressKey(TForm& form, Key key);
// Characters typed, or pasted, into the focused control; '\n' is Return.
void Type(TForm& form, const std::string& text);
// The user drags the window's edge: its client area takes this size.
void ResizeClient(TForm& form, int width, int height);
// The shell requests made, in order, that the back end carried out.
const std::vector<std::string>& OpenedAddresses();

} // namespace headless
