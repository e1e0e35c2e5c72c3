// The frame an X11 window manager will put around a window, asked before
// the window is mapped.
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
