// The form's window, in memory: its title, colour, client size and scroll
// bars, and which of its controls has the focus.
#include <algorithm>

#include "forms/headless/headless_native.h"

namespace headless {

void Relayout(NativeForm& native)
{
    TForm& form = *native.form;
    // The back end lays out on every client-size change (backend.h).
    native.above = form.AlignControls(native.client.Width, native.client.Height);
    const TRect range = form.ScrollRange();
    // A bar shown takes its thickness from the other direction's room.
    bool horizontal = native.client.Width < range.Width, vertical = native.above < range.Height;
    vertical = vertical || (horizontal && native.above - kScrollBarSize < range.Height);
    horizontal = horizontal || (vertical && native.client.Width - kScrollBarSize < range.Width);
    native.horizontalBar = horizontal;
    native.verticalBar = vertical;
}

void SetFocus(NativeForm& native, NativeControl* control) { native.focus = control; }

TRect WorkArea() { return {0, 0, kScreenWidth, kScreenHeight - kTaskBarHeight}; }

} // namespace headless

namespace {

// The title, and the name assistive technology gives the window: its own,
// else the title.
void ShowFormTexts(NativeForm& native)
{
    const TForm& form = *native.form;
    native.caption = form.Caption();
    native.accessibleName = form.AccessibleName().empty() ? form.Caption() : form.AccessibleName();
    native.accessibleDescription = form.AccessibleDescription();
}

void ShowFormColor(NativeForm& native)
{
    const TColor color = native.form->Color();
    native.color = IsSystemColor(color) ? backend::SystemColor(color) : ColorToRgb(color);
}

} // namespace

namespace backend {

NativeForm* CreateFormWindow(TForm& form)
{
    auto* native = new NativeForm;
    native->form = &form;
    // The form does not hold its window yet: each aspect from it here.
    ShowFormTexts(*native);
    ShowFormColor(*native);
    return native;
}

void FinishFormWindow(TForm& form)
{
    SetFormBounds(form);
}

void DestroyFormWindow(NativeForm* native)
{
    // Its controls' windows may go after it (~TForm): they forget it now.
    for (NativeControl* control : native->controls)
        control->form = nullptr;
    delete native;
}

void SetFormCaption(TForm& form) { ShowFormTexts(*form.NativeWindow()); }

void SetFormColor(TForm& form) { ShowFormColor(*form.NativeWindow()); }

void SetFormAccessibleTexts(TForm& form) { ShowFormTexts(*form.NativeWindow()); }

// The frame stays: the client area takes what the outer size changed.
void SetFormBounds(TForm& form)
{
    NativeForm& native = *form.NativeWindow();
    const TRect outer = form.BoundsRect();
    native.client = {0, 0, std::max(0, outer.Width - headless::kFrame.Left - headless::kFrame.Right),
                     std::max(0, outer.Height - headless::kFrame.Top - headless::kFrame.Bottom)};
    headless::Relayout(native);
}

HWND FormHandle(const TForm& form) { return reinterpret_cast<HWND>(form.NativeWindow()); }

TRect FormClientRect(const TForm& form) { return form.NativeWindow()->client; }

void ShowForm(TForm& form, TStartState state)
{
    NativeForm& native = *form.NativeWindow();
    if (state == TStartState::ApplicationMinimized)
        return; // the application's button on the task bar, no window
    native.maximized = state == TStartState::Maximized;
    if (native.maximized) {
        const TRect area = headless::WorkArea();
        native.client = {0, 0, area.Width - headless::kFrame.Left - headless::kFrame.Right,
                         area.Height - headless::kFrame.Top - headless::kFrame.Bottom};
        headless::Relayout(native);
    }
    const bool first = !native.visible;
    native.visible = true;
    if (first && !native.focus)
        if (const TControl* control = form.FirstFocusControl(); control && control->Native())
            headless::SetFocus(native, control->Native());
}

void CloseForm(TForm& form) { form.NativeWindow()->visible = false; }

bool FormVisible(const TForm& form) { return form.NativeWindow()->visible; }

void AnnounceText(TForm& form, const std::string& text) { form.NativeWindow()->announced.push_back(text); }

} // namespace backend
