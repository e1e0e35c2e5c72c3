// The form as the page: the document's title, the viewport as the client
// area, the docked strip along its bottom and the rest scrolling above it.
#include "forms/backend.h"
#include "forms/web/web_native.h"

namespace {

val CreateBox(val parent)
{
    val box = Web().document.call<val>("createElement", val("div"));
    val style = box["style"];
    style.set("position", val("absolute"));
    style.set("left", val("0"));
    style.set("top", val("0"));
    style.set("overflow", val("hidden"));
    parent.call<void>("appendChild", box);
    return box;
}

// The viewport's size, without the page's own scroll bars (it has none).
TRect ViewportRect()
{
    val root = Web().document["documentElement"];
    return {0, 0, root["clientWidth"].as<int>(), root["clientHeight"].as<int>()};
}

// The docked controls take their edge of the client area; the content
// scrolls over what is left above them, as far as its controls reach.
void Relayout(TForm& form)
{
    NativeForm* native = form.NativeWindow();
    const TRect client = ViewportRect();
    const int above = form.AlignControls(client.Width, client.Height);
    val style = native->content["style"];
    style.set("width", val(CssPixels(client.Width)));
    style.set("height", val(CssPixels(above)));
}

void ApplyFormColor(TForm& form)
{
    const TRgb color = IsSystemColor(form.Color()) ? backend::SystemColor(form.Color()) : ColorToRgb(form.Color());
    form.NativeWindow()->client["style"].set("backgroundColor", val(CssColor(color)));
    Web().document["body"]["style"].set("backgroundColor", val(CssColor(color)));
}

void ShowAccessibleTexts(val client, const TForm& form)
{
    SetOrRemove(client, "aria-label", form.AccessibleName());
    SetOrRemove(client, "aria-description", form.AccessibleDescription());
}

} // namespace

void ReapplyColors()
{
    Web().systemColors.clear();
    TForm* form = Web().mainForm;
    if (!form || !form->NativeWindow())
        return;
    ApplyFormColor(*form);
    for (TControl* control : form->Controls())
        backend::SetControlColors(*control);
}

namespace backend {

NativeForm* CreateFormWindow(TForm& form)
{
    WebState& web = Web();
    val client = CreateBox(web.document["body"]);
    val style = client["style"];
    style.set("position", val("fixed"));
    style.set("right", val("0"));
    style.set("bottom", val("0"));
    val content = CreateBox(client);
    content["style"].set("overflow", val("auto"));
    auto* native = new NativeForm{&form, client, content};
    if (!web.mainForm)
        web.mainForm = &form;
    SetFormCaption(form);
    ShowAccessibleTexts(client, form); // the form has no NativeWindow() until this returns
    return native;
}

// The browser's own outer size is the user's: the stored one does not
// apply. Tab follows the document's order, so the controls go there in the
// layout's tab order (which assistive technology reads in, too).
void FinishFormWindow(TForm& form)
{
    for (TControl* control : form.TabOrderList())
        control->Native()->element["parentNode"].call<void>("appendChild", control->Native()->element);
    ApplyFormColor(form);
    Relayout(form);
    form.NativeWindow()->resizeListener = Listen(Web().window, "resize", &form, [&form](val) { Relayout(form); });
}

void DestroyFormWindow(NativeForm* native)
{
    ForgetListener(native->resizeListener);
    native->client.call<void>("remove");
    if (Web().mainForm == native->form)
        Web().mainForm = nullptr;
    delete native;
}

void SetFormCaption(TForm& form) { Web().document.set("title", val(form.Caption())); }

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
    native->client["style"].set("display", val("block"));
    if (TControl* first = form.FirstFocusControl())
        first->Native()->element.call<void>("focus");
}

// A page cannot close its own tab unless a script opened it; the form's
// content goes, and the program has nothing left to do.
void CloseForm(TForm& form)
{
    NativeForm* native = form.NativeWindow();
    native->closed = true;
    native->client["style"].set("display", val("none"));
    if (Web().mainForm == &form)
        Web().window.call<void>("close");
}

bool FormVisible(const TForm& form)
{
    const NativeForm* native = form.NativeWindow();
    return native && native->shown && !native->closed;
}

} // namespace backend
