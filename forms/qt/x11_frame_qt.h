// The frame an X11 window manager puts around a window: its size, asked
// before the window is mapped, and the shade it is drawn in.
#pragma once

#include <optional>

#include "forms/Forms.h"

class QWidget;

// The frame's size around `window` (a top-level, not yet shown) as the
// window manager says it will draw it (_NET_REQUEST_FRAME_EXTENTS, EWMH):
// known before the window appears, the window is placed and sized in its
// frame from the start instead of being sized again once framed. Nothing
// on Wayland, without a window manager, or with one that does not offer
// the request or does not answer within a tenth of a second.
std::optional<TForm::TFrameSize> FrameExtentsBeforeMapping(QWidget& window);

// Tells the window manager whether `window` (a top-level) shows a dark or a
// light face (_GTK_THEME_VARIANT, which GNOME's mutter and other GTK-styled
// window managers read), so that the title bar it draws matches the window,
// live switches included. Nothing on Wayland.
void ShowFrameShade(QWidget& window);
