// What a person does, delivered as a window system delivers it: to the
// focused control, through the components' own calls (Click, MouseDown...).
#include <algorithm>

#include "forms/headless/headless_input.h"
#include "forms/headless/headless_native.h"

namespace headless {
namespace {

NativeForm& WindowOf(TForm& form) { return *form.NativeWindow(); }

// Moves the focus along the tab order, from the control that has it.
void Tab(NativeForm& native, bool forward)
{
    const std::vector<TControl*> order = native.form->TabOrderList();
    if (order.empty())
        return;
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const TControl* c) { return native.focus && c->Native() == native.focus; });
    size_t next;
    if (at == order.end())
        next = forward ? 0 : order.size() - 1;
    else
        next = (static_cast<size_t>(at - order.begin()) + (forward ? 1 : order.size() - 1)) % order.size();
    SetFocus(native, order[next]->Native());
}

TMemo* FocusedMemo(NativeForm& native)
{
    return native.focus ? dynamic_cast<TMemo*>(native.focus->control) : nullptr;
}

// Replaces the memo's selection with `text`, the caret after it.
void Insert(NativeControl& memo, const std::string& text)
{
    const size_t from = std::min(memo.anchor, memo.caret), to = std::max(memo.anchor, memo.caret);
    memo.text.replace(from, to - from, text);
    memo.anchor = memo.caret = from + text.size();
    static_cast<TMemo*>(memo.control)->TextChanged();
}

} // namespace

void Click(TControl& control)
{
    Press(control);
    Release(control, true);
}

void Press(TControl& control)
{
    NativeControl& native = *control.Native();
    if (auto* strip = dynamic_cast<TStaticText*>(&control)) {
        strip->MouseDown(false);
        return;
    }
    if (native.form && control.TabStop())
        SetFocus(*native.form, &native);
    if (dynamic_cast<TMemo*>(&control)) {
        // The caret goes where the pointer is: the middle of the text, on a
        // character's first byte.
        size_t middle = native.text.size() / 2;
        while (middle > 0 && (static_cast<unsigned char>(native.text[middle]) & 0xC0) == 0x80)
            --middle;
        native.anchor = native.caret = middle;
    }
}

void Release(TControl& control, bool overTheControl)
{
    if (auto* strip = dynamic_cast<TStaticText*>(&control))
        strip->MouseUp(overTheControl);
    else if (dynamic_cast<TButton*>(&control) && overTheControl)
        control.Click();
}

void PressKey(TForm& form, Key key)
{
    NativeForm& native = WindowOf(form);
    TMemo* memo = FocusedMemo(native);
    switch (key) {
    case Key::Tab: Tab(native, true); break;
    case Key::BackTab: Tab(native, false); break;
    case Key::Return:
    case Key::Space:
        if (memo)
            Insert(*native.focus, key == Key::Return ? "\n" : " ");
        else if (native.focus && dynamic_cast<TButton*>(native.focus->control))
            native.focus->control->Click();
        break;
    case Key::CtrlEnd:
        if (memo)
            native.focus->anchor = native.focus->caret = native.focus->text.size();
        break;
    case Key::CtrlA:
        if (memo) {
            native.focus->anchor = 0;
            native.focus->caret = native.focus->text.size();
        }
        break;
    case Key::Escape: break; // nothing in this window answers it
    }
}

void Type(TForm& form, const std::string& text)
{
    NativeForm& native = WindowOf(form);
    if (FocusedMemo(native))
        Insert(*native.focus, text);
}

void ResizeClient(TForm& form, int width, int height)
{
    NativeForm& native = WindowOf(form);
    native.client = {0, 0, std::max(0, width), std::max(0, height)};
    Relayout(native);
}

} // namespace headless
