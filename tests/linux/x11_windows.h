// Finding a program's windows on an X display and asking them to close, as
// a window manager does; shared by the window probe, the real-input tests
// and the window benchmark.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <utility>

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string WindowTitle(Display* display, Window window);
// The viewable window titled `wanted` below `parent`, depth first (a window
// manager may have put it in a frame), top of the stacking order first:
// the one a person sees. 0 when there is none.
Window FindViewableWindow(Display* display, Window parent, const std::string& wanted);
// The same, below the root window, asked every few milliseconds until it
// is there or `timeout` has passed (0 then).
Window WaitForViewableWindow(Display* display, const std::string& wanted, std::chrono::milliseconds timeout);
// For the small probe programs: the display, and the viewable window titled
// `title` once it appears (20 s at most). Without a display the program
// ends with status 2, when no such window appears with status 1, saying
// which on stderr.
std::pair<Display*, Window> WindowTitledOrExit(const std::string& title);
// Sends WM_DELETE_WINDOW, the close request a window manager sends when
// the user closes the window.
void SendCloseRequest(Display* display, Window window);
