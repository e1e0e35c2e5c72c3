// The headless driver: input through the back end's own way in
// (headless_input.h), and what the windows hold read from its memory.
#include "forms/caption_text.h"
#include "forms/headless/headless_input.h"
#include "forms/headless/headless_native.h"
#include "tests/support/window_driver.h"

namespace driver {

// Only Show is called here; this driver takes no separate step to activate the window.
void ShowAndActivate(TForm& form) { form.Show(); }
void Flush() {}
// Returns at once without waiting out the given time, so a caller cannot use it to let real time
// pass.
void HandleEventsFor(std::chrono::milliseconds) {}

void Click(TControl& control) { headless::Click(control); }

void PressKey(TForm& form, Key key)
{
    // There is no default case: a key without a line here is dropped silently, so a new Key value
    // needs its own mapping.
    switch (key) {
    case Key::Return: headless::PressKey(form, headless::Key::Return); break;
    case Key::Space: headless::PressKey(form, headless::Key::Space); break;
    case Key::Tab: headless::PressKey(form, headless::Key::Tab); break;
    case Key::BackTab: headless::PressKey(form, headless::Key::BackTab); break;
    case Key::CtrlEnd: headless::PressKey(form, headless::Key::CtrlEnd); break;
    case Key::SelectAll: headless::PressKey(form, headless::Key::CtrlA); break;
    case Key::Escape: headless::PressKey(form, headless::Key::Escape); break;
    }
}

void Type(TForm& form, const std::string& text) { headless::Type(form, text); }
// Takes the same path as Type, so the clipboard is not consulted here.
void Paste(TForm& form, const std::string& text) { headless::Type(form, text); }

TControl* Focused(TForm& form)
{
    // The form must already have its native window, because the pointer is followed unchecked. A
    // window without focus yields null.
    const NativeControl* focus = form.NativeWindow()->focus;
    return focus ? focus->control : nullptr;
}

std::string WindowTitle(TForm& form) { return form.NativeWindow()->caption; }

TRect NativeBounds(TControl& control) { return control.Native()->bounds; }

void ResizeClient(TForm& form, int width, int height) { headless::ResizeClient(form, width, height); }

// Inside a button's bevel (4 pixels left and right, 2 above and below), or
// a label's border (1).
bool CaptionFits(TControl& control)
{
    const NativeControl& native = *control.Native();
    const bool button = dynamic_cast<TButton*>(&control) != nullptr;
    // The margin counts twice in each direction. A button of 75 by 25 leaves 67 by 21 for its
    // caption, while a control of that size that is not a TButton leaves 73 by 23. A caption that
    // exactly fills the space still fits.
    const int across = button ? 4 : 1, down = button ? 2 : 1;
    return headless::TextWidth(native.font, native.caption) <= native.bounds.Width - 2 * across &&
           backend::MeasureTextHeight(native.font) <= native.bounds.Height - 2 * down;
}

std::string NativeCaption(TControl& control) { return control.Native()->caption; }

TShownColors NativeColors(TControl& control) { return control.Native()->colors; }

AccessibleTexts Accessible(TControl& control)
{
    const NativeControl& native = *control.Native();
    return {native.accessibleName, native.accessibleDescription, native.accessibleLink};
}

int NativeFontHeight(TControl& control) { return control.Native()->font.Height; }

bool HorizontalScrollBarShown(TForm& form) { return form.NativeWindow()->horizontalBar; }
bool VerticalScrollBarShown(TForm& form) { return form.NativeWindow()->verticalBar; }

} // namespace driver
