// What the Win32 window tests send beyond the shared driver's keys and
// clicks: any key, and the mouse one message at a time. Everything goes
// through the program's own message loop, the dialog manager first, as
// input from the keyboard and mouse would.
#pragma once

#include <windows.h>

#include "forms/Forms.h"

namespace driver::win32 {

// A key going down and up, sent to whatever control has the focus.
void PressVirtualKey(TForm& form, UINT vk, bool extended = false);
// One mouse message for the control at (x, y) of its client area, which may
// lie outside it (a drag off the control), with the buttons held (MK_LBUTTON
// or 0); then handles everything it leads to.
void Mouse(TControl& control, UINT message, int x, int y, WPARAM buttons);

} // namespace driver::win32
