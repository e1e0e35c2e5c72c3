// How the program's windows reach a Wayland compositor. Everything in them
// is painted by Qt's raster engine into shared memory; Qt 6.4 would still
// load EGL and the graphics driver (Mesa and LLVM: some 50 MB) at the first
// window, only to ask whether it may draw the window's title bar. Unless the
// user chose otherwise through Qt's own variables, the program has Qt use
// shared memory alone, and where the compositor then draws no title bars,
// the window draws its own (own_title_bar_qt.h).
#pragma once

namespace wayland_buffers {

// Before the application object is made.
void BeforeApplication();
// Once it is made: the platform is known.
void AfterApplication();
// After the first window has shown: Qt has read its variable, and the
// programs this one starts get the environment as the user had it.
void FirstWindowShown();

// Whether a window draws its own title bar; tests may say so themselves.
bool WindowsDrawOwnTitleBars();
void SetWindowsDrawOwnTitleBars(bool own);

} // namespace wayland_buffers
