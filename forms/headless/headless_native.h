// What the headless back end keeps for each window: what a window system
// would show, held in memory. Its user is headless_input.h (the person at
// a keyboard it has no display for) and the tests that read it back.
#pragma once

#include <string>
#include <vector>

#include "forms/StdCtrls.h"
#include "forms/backend.h"

struct NativeForm;

struct NativeControl {
    TControl* control = nullptr;
    NativeForm* form = nullptr; // null once the form's window has gone before this one
    TRect bounds;
    TFont font;
    TShownColors colors{};
    std::string caption; // as shown: without its ampersands
    std::string accessibleName, accessibleDescription;
    bool accessibleLink = false;
    // A memo's text (UTF-8, LF) and its selection, as byte offsets from the
    // anchor to the caret.
    std::string text;
    size_t anchor = 0, caret = 0;
};

struct NativeForm {
    TForm* form = nullptr;
    std::string caption;
    TRgb color{};
    std::string accessibleName, accessibleDescription;
    TRect client;        // the client area's size
    int above = 0;       // its height above the docked controls
    bool visible = false;
    bool maximized = false;
    bool horizontalBar = false, verticalBar = false;
    NativeControl* focus = nullptr;
    std::vector<NativeControl*> controls; // live ones, in creation order
    std::vector<std::string> announced;   // what assistive technology was told, in order
};

namespace headless {

// The screen: 96 pixels per inch unless QUILLOP_HEADLESS_DPI says otherwise,
// 1280 by 1024 with a 30-pixel task bar along the bottom.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024, kTaskBarHeight = 30;
// The screen less the task bar.
TRect WorkArea();
// A scroll bar's thickness, and the frame a window manager draws.
constexpr int kScrollBarSize = 16;
constexpr TForm::TFrameSize kFrame{4, 24, 4, 4};

// The text model: the metrics of Arial (Liberation Sans), each of ascent
// and descent rounded as GDI rounds them, and a mean character width of
// half the em size.
int EmPixels(const TFont& font);
int TextWidth(const TFont& font, const std::string& text);

// Lays the form out for its client size, as a resize does.
void Relayout(NativeForm& native);
// The focus moves to `control`'s window (nullptr: to none).
void SetFocus(NativeForm& native, NativeControl* control);

} // namespace headless
