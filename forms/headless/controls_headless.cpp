// The controls' windows, in memory: each keeps what it would show, pushed
// by the layer one aspect at a time, and a memo its text and selection.
#include <algorithm>

#include "forms/caption_text.h"
#include "forms/headless/headless_native.h"
#include "forms/memo_text.h"

namespace {

// A control without a name of its own is named by its caption, as a
// button is on every desktop.
void ShowAccessibleTexts(NativeControl& native)
{
    // The fallback reads native.caption, so a caller sets the caption first. A memo's stays empty
    // here, which leaves a memo without a name of its own unnamed.
    const TControl& control = *native.control;
    native.accessibleName = control.AccessibleName().empty() ? native.caption : control.AccessibleName();
    native.accessibleDescription = control.AccessibleDescription();
    native.accessibleLink = control.IsLink();
}

// The part common to the three kinds. The form's list holds a plain pointer to the new window,
// which lives until DestroyControlWindow deletes it.
NativeControl* Create(TControl& control, TForm& form)
{
    NativeForm* window = form.NativeWindow();
    auto* native = new NativeControl;
    native->control = &control;
    native->form = window;
    window->controls.push_back(native);
    // The component does not hold its window yet: each aspect from it.
    native->bounds = control.BoundsRect();
    native->font = control.Font();
    native->colors = control.ShownColors();
    return native;
}

NativeControl& Of(const TControl& control) { return *control.Native(); }

} // namespace

namespace backend {

NativeControl* CreateButton(TButton& button, TForm& form)
{
    NativeControl* native = Create(button, form);
    native->caption = ShownCaptionOf(button.Caption()).text;
    ShowAccessibleTexts(*native);
    return native;
}

NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text)
{
    NativeControl* native = Create(memo, form);
    native->text = text;
    ShowAccessibleTexts(*native);
    return native;
}

NativeControl* CreateStaticText(TStaticText& text, TForm& form)
{
    NativeControl* native = Create(text, form);
    native->caption = ShownCaptionOf(text.Caption()).text;
    ShowAccessibleTexts(*native);
    return native;
}

// After DestroyFormWindow the form pointer is null and only the delete is left. While the form
// lives, its list and focus must let go of the window first, or they would point to freed memory.
void DestroyControlWindow(NativeControl* native)
{
    if (NativeForm* form = native->form) {
        auto& list = form->controls;
        list.erase(std::remove(list.begin(), list.end(), native), list.end());
        if (form->focus == native)
            headless::SetFocus(*form, nullptr);
    }
    delete native;
}

void SetControlBounds(TControl& control) { Of(control).bounds = control.BoundsRect(); }

void SetControlFont(TControl& control) { Of(control).font = control.Font(); }

void SetControlColors(TControl& control) { Of(control).colors = control.ShownColors(); }

void SetControlCaption(TControl& control)
{
    Of(control).caption = ShownCaptionOf(control.Caption()).text;
    // The accessible name may be the caption, so it is worked out again after each change.
    ShowAccessibleTexts(Of(control));
}

void SetControlAccessibleTexts(TControl& control) { ShowAccessibleTexts(Of(control)); }

std::string MemoText(const TMemo& memo) { return Of(memo).text; }

void SetMemoText(TMemo& memo, const std::string& text)
{
    NativeControl& native = Of(memo);
    native.text = text;
    // Offsets into the old text could lie past the end of the new one or inside a character.
    // TextChanged is not called, as the user did not make this change.
    native.anchor = native.caret = 0;
}

void AppendMemoText(TMemo& memo, const std::string& text)
{
    NativeControl& native = Of(memo);
    native.text += text;
    native.anchor = native.caret = native.text.size();
}

bool MemoEndsWithLineBreak(const TMemo& memo)
{
    const std::string& text = Of(memo).text;
    return text.empty() || text.back() == '\n';
}

int MemoSelStart(const TMemo& memo)
{
    const NativeControl& native = Of(memo);
    // The selection is kept in bytes but reported in UTF-16 units, so the text before it is
    // converted. With a two-byte "é" and a four-byte emoji ahead of it, byte offset 6 becomes 1 +
    // 2 = 3.
    return Utf16Units(native.text.substr(0, std::min(native.anchor, native.caret)));
}

int MemoSelLength(const TMemo& memo)
{
    const NativeControl& native = Of(memo);
    // The caret may stand on either side of the anchor; ordering them keeps the unsigned
    // subtraction from wrapping.
    const size_t from = std::min(native.anchor, native.caret), to = std::max(native.anchor, native.caret);
    return Utf16Units(native.text.substr(from, to - from));
}

} // namespace backend
