// The form as the page: the document's title, the viewport as the client
// area, the docked strip along its bottom and the rest scrolling above it.
#include <algorithm>

#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/web/one_column.h"
#include "forms/web/web_native.h"

namespace {

val CreateBox(const val& parent)
{
    val box = State().document.call<val>("createElement", val("div"));
    val style = box["style"];
    style.set("position", "absolute");
    style.set("left", "0");
    style.set("top", "0");
    style.set("overflow", "hidden");
    parent.call<void>("appendChild", box);
    return box;
}

// The viewport's size, without the page's own scroll bars (it has none).
TRect ViewportRect()
{
    val root = State().document["documentElement"];
    return {0, 0, root["clientWidth"].as<int>(), root["clientHeight"].as<int>()};
}

void Place(const std::vector<TControl*>& controls, const std::vector<ColumnItem>& items, int width, int height)
{
    const std::vector<TRect> places = StackInOneColumn(items, width, height);
    for (size_t i = 0; i < controls.size(); ++i) {
        controls[i]->Native()->columnPlace = places[i];
        backend::SetControlBounds(*controls[i]);
    }
}

bool ScrollsUpAndDown(const TControl* control)
{
    const auto* memo = ControlAs<TMemo>(control);
    return memo && (memo->ScrollBars() == ssVertical || memo->ScrollBars() == ssBoth);
}

// The undocked controls one under another, memos the column's width; a
// memo that cannot scroll as tall as its text then is, so that none of it
// is cut off (its text wraps to more lines in the column than in the
// layout). What is left of the content's height goes to the memos.
void PlaceInOneColumn(const TForm& form, int width, int height)
{
    std::vector<TControl*> controls;
    std::vector<ColumnItem> items;
    for (TControl* control : form.Controls())
        if (control->Align() == alNone && control->Native()) {
            controls.push_back(control);
            items.push_back({control->BoundsRect(), ControlAs<TMemo>(control) != nullptr});
        }
    Place(controls, items, width, 0); // each memo as its text wraps there, none taller
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!items[i].fullWidth || ScrollsUpAndDown(controls[i]))
            continue;
        const val& element = controls[i]->Native()->element;
        const int edges = element["offsetHeight"].as<int>() - element["clientHeight"].as<int>();
        items[i].bounds.Height = std::max(items[i].bounds.Height, element["scrollHeight"].as<int>() + edges);
    }
    Place(controls, items, width, height);
}

void LeaveOneColumn(const TForm& form)
{
    for (TControl* control : form.Controls())
        if (NativeControl* native = control->Native(); native && native->columnPlace) {
            native->columnPlace.reset();
            backend::SetControlBounds(*control);
        }
}

// The docked controls take their edge of the client area; the content
// scrolls over what is left above them, as far as its controls reach.
// Narrower than the layout reaches, the content is one column instead,
// which scrolls only up and down, and the strip's caption wraps to its
// whole height.
void Relayout(TForm& form)
{
    NativeForm* native = form.NativeWindow();
    const TRect client = ViewportRect();
    native->narrow = client.Width < form.ScrollRange().Width;
    const int above = form.AlignControls(client.Width, client.Height);
    val style = native->content["style"];
    style.set("width", CssPixels(client.Width));
    if (!native->narrow) {
        LeaveOneColumn(form);
        style.set("height", CssPixels(above));
        return;
    }
    int docked = 0;
    for (TControl* control : form.Controls())
        if (control->Align() != alNone && control->Native())
            docked += control->Native()->element["offsetHeight"].as<int>();
    const int height = std::max(client.Height - docked, 0);
    style.set("height", CssPixels(height));
    PlaceInOneColumn(form, client.Width, height);
    // A vertical scroll bar, if the column needs one, takes its width.
    const int inside = native->content["clientWidth"].as<int>();
    if (inside != client.Width)
        PlaceInOneColumn(form, inside, height);
}

void ApplyFormColor(TForm& form)
{
    const TRgb color = IsSystemColor(form.Color()) ? backend::SystemColor(form.Color()) : ColorToRgb(form.Color());
    form.NativeWindow()->client["style"].set("backgroundColor", CssColor(color));
    State().document["body"]["style"].set("backgroundColor", CssColor(color));
}

void ShowAccessibleTexts(const val& client, const TForm& form)
{
    SetOrRemove(client, "aria-label", form.AccessibleName());
    SetOrRemove(client, "aria-description", form.AccessibleDescription());
}

} // namespace

void ReapplyColors()
{
    State().systemColors.clear();
    TForm* form = State().mainForm;
    if (!form || !form->NativeWindow())
        return;
    ApplyFormColor(*form);
    for (TControl* control : form->Controls())
        backend::SetControlColors(*control);
}

namespace backend {

NativeForm* CreateFormWindow(TForm& form)
{
    BackendState& web = State();
    val client = CreateBox(web.document["body"]);
    val style = client["style"];
    style.set("position", "fixed");
    style.set("right", "0");
    style.set("bottom", "0");
    val content = CreateBox(client);
    content["style"].set("overflow", "auto");
    auto* native = new NativeForm{&form, client, content};
    if (!web.mainForm)
        web.mainForm = &form;
    SetFormCaption(form);
    ShowAccessibleTexts(client, form); // the form has no NativeWindow() until this returns
    native->liveRegion = CreateLiveRegion(client);
    return native;
}

// The browser's own outer size is the user's: the stored one does not
// apply. The controls stand in the document in visual order, the order a
// screen reader reads it in (the introduction first); Tab follows the
// layout's tab order through tabIndex, from 1 up, so it leaves the page
// after the last.
void FinishFormWindow(TForm& form)
{
    for (TControl* control : form.VisualOrderList()) {
        const val& element = control->Native()->element;
        element["parentNode"].call<void>("appendChild", element);
    }
    int tabIndex = 0;
    for (TControl* control : form.TabOrderList())
        control->Native()->element.set("tabIndex", ++tabIndex);
    // The live region last: a say-all reads its answers, if any, after the strip.
    form.NativeWindow()->client.call<void>("appendChild", form.NativeWindow()->liveRegion);
    ApplyFormColor(form);
    Relayout(form);
    form.NativeWindow()->resizeListener = Listen(State().window, "resize", &form, [&form](val) { Relayout(form); });
}

void DestroyFormWindow(NativeForm* native)
{
    ForgetListener(native->resizeListener);
    native->client.call<void>("remove");
    if (State().mainForm == native->form)
        State().mainForm = nullptr;
    delete native;
}

void SetFormCaption(TForm& form) { State().document.set("title", form.Caption()); }

void SetFormColor(TForm& form)
{
    if (form.NativeWindow())
        ApplyFormColor(form);
}

void SetFormAccessibleTexts(TForm& form) { ShowAccessibleTexts(form.NativeWindow()->client, form); }

// The page's size is the browser's: a stored outer size has nothing to set.
void SetFormBounds(TForm&) {}

HWND FormHandle(const TForm& form) { return reinterpret_cast<HWND>(form.NativeWindow()); }

TRect FormClientRect(const TForm& form) { return form.NativeWindow() ? ViewportRect() : TRect{}; }

// The page is already shown: showing puts the focus on the first control
// in tab order, as a window does when it first becomes active.
void ShowForm(TForm& form, TStartState)
{
    NativeForm* native = form.NativeWindow();
    native->shown = true;
    native->closed = false;
    native->client["style"].set("display", "block");
    if (TControl* first = form.FirstFocusControl())
        first->Native()->element.call<void>("focus");
}

// A page cannot close its own tab unless a script opened it; the form's
// content goes, and the program has nothing left to do.
void CloseForm(TForm& form)
{
    NativeForm* native = form.NativeWindow();
    native->closed = true;
    native->client["style"].set("display", "none");
    if (State().mainForm == &form)
        State().window.call<void>("close");
}

bool FormVisible(const TForm& form)
{
    const NativeForm* native = form.NativeWindow();
    return native && native->shown && !native->closed;
}

} // namespace backend
