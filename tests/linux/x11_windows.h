// Finding a program's windows on an X display and asking them to close, as
// a window manager does; shared by the window probe, the real-input tests
// and the window benchmark.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string WindowTitle(Display* display, Window window);
// The viewable window titled `wanted` below `parent`, depth first (a window
// manager may have put it in a frame), top of the stacking order first:
// the one a person sees. 0 when there is none.
Window FindViewableWindow(Display* display, Window parent, const std::string& wanted);
// The same, below the root window, asked every few milliseconds until it
// is there or `timeout` has passed (0 then).
Window WaitForViewableWindow(Display* display, const std::string& wanted, std::chrono::milliseconds timeout);
// Sends WM_DELETE_WINDOW, the close request a window manager sends when
// the user closes the window.
void SendCloseRequest(Display* display, Window window);
