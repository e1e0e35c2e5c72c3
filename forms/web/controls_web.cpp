// The controls as DOM elements: <button>, <textarea> and, for the label,
// an <a> that is a real link to where its caption points.
#include <algorithm>

#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/caption_text.h"
#include "forms/web/link_address.h"
#include "forms/web/one_column.h"
#include "forms/web/web_native.h"

void SetOrRemove(const val& element, const char* attribute, const std::string& value)
{
    if (value.empty())
        element.call<void>("removeAttribute", val(attribute));
    else
        element.call<void>("setAttribute", val(attribute), val(value));
}

namespace {

val CreateElement(const char* tag) { return State().document.call<val>("createElement", val(tag)); }

const val& ParentFor(const TForm& form, const TControl& control)
{
    return control.Align() == alNone ? form.NativeWindow()->content : form.NativeWindow()->client;
}

bool InNarrowForm(const TControl& control)
{
    const TForm* form = control.OwnerForm();
    return form && form->NativeWindow() && form->NativeWindow()->narrow;
}

// The label is the one control shown as an <a>.
bool IsLabel(const TControl& control) { return ControlAs<TStaticText>(&control) != nullptr; }

// A docked label in the narrow form wraps its whole caption, each line a
// target's height at least, and keeps to the bottom edge at the height its
// lines take.
bool WrapsInNarrowForm(const TControl& control)
{
    return IsLabel(control) && control.Align() != alNone && InNarrowForm(control);
}

// A label's one line sits in the middle of its height.
void CentreLabelLine(const NativeControl& native)
{
    const TControl& control = *native.control;
    if (!IsLabel(control))
        return;
    const int height = control.BoundsRect().Height;
    const bool wraps = WrapsInNarrowForm(control);
    native.style.set("lineHeight", CssPixels(wraps ? std::max(height, kSmallestTarget) : height));
    native.style.set("whiteSpace", wraps ? "normal" : "nowrap");
}

// A memo's vertical scroll bar as the layout has it; in the narrow form's
// column one without scrolls all the same once its text outgrows it (the
// column made it as tall as its text was), so that none is out of reach.
void ShowVerticalBar(const val& style, const TMemo& memo, bool inColumn)
{
    const TScrollStyle bars = memo.ScrollBars();
    style.set("overflowY", bars == ssVertical || bars == ssBoth ? "scroll" : inColumn ? "auto" : "hidden");
}

// The layout's place, or the control's place in the narrow form's column.
void PlaceElement(const NativeControl& native)
{
    const TControl& control = *native.control;
    const bool inColumn = native.columnPlace.has_value();
    const TRect& r = inColumn ? *native.columnPlace : control.BoundsRect();
    const val& style = native.style;
    if (const auto* memo = ControlAs<TMemo>(&control))
        ShowVerticalBar(style, *memo, inColumn);
    style.set("left", CssPixels(r.Left));
    style.set("width", CssPixels(r.Width));
    if (WrapsInNarrowForm(control)) {
        style.set("top", "auto");
        style.set("bottom", "0");
        style.set("height", "auto");
    } else {
        style.set("top", CssPixels(r.Top));
        style.set("bottom", "");
        style.set("height", CssPixels(r.Height));
    }
    CentreLabelLine(native);
}

void ShowFont(const NativeControl& native)
{
    const TFont& font = native.control->Font();
    native.style.set("font", CssFont(font));
    CentreLabelLine(native); // the font shorthand reset the line height
    std::string decoration;
    if (font.Style & fsUnderline)
        decoration += "underline ";
    if (font.Style & fsStrikeOut)
        decoration += "line-through";
    native.style.set("textDecoration", decoration.empty() ? "none" : decoration);
}

bool Matches(const val& query) { return !query.isNull() && query["matches"].as<bool>(); }

// A button keeps the browser's own face, as the desktop's buttons keep the
// theme's, but for Chromium's dark scheme, where its face, its edge and the
// page (ButtonFace) are one grey: there it gets an edge in its text's
// colour, which reads on its face. Forced colours draw their own edges.
void ShowButtonEdge(const val& style, const TShownColors& shown)
{
    const BackendState& web = State();
    if (Matches(web.darkScheme) && !Matches(web.forcedColors))
        style.set("border", "1px solid " + CssColor(shown.text));
    else
        style.set("border", "");
}

// Memos and labels take the layout's background.
void ShowColors(const NativeControl& native)
{
    const TShownColors shown = native.control->ShownColors();
    native.style.set("color", CssColor(shown.text));
    if (!ControlAs<TButton>(native.control))
        native.style.set("backgroundColor", CssColor(shown.background));
    else
        ShowButtonEdge(native.style, shown);
}

// The shown caption, its underlined characters (an ampersand's) as <u>.
void ShowCaptionOf(const NativeControl& native)
{
    const val& element = native.element;
    const ShownCaption shown = ShownCaptionOf(native.control->Caption());
    element.set("textContent", "");
    for (const CaptionRun& run : CaptionRuns(shown)) {
        if (!run.underlined) {
            element.call<void>("append", val(run.text));
            continue;
        }
        val underline = CreateElement("u");
        underline.set("textContent", run.text);
        element.call<void>("append", underline);
    }
    if (IsLabel(*native.control)) {
        const std::string address = LinkAddressIn(shown.text);
        if (address.empty())
            element.call<void>("removeAttribute", val("href"));
        else
            element.set("href", address);
    }
}

void ApplyAccessibleTexts(const NativeControl& native)
{
    const TControl& control = *native.control;
    SetOrRemove(native.element, "aria-label", control.AccessibleName());
    SetOrRemove(native.element, "aria-description", control.AccessibleDescription());
    // An <a> with an address is a link already; one without is made one.
    if (IsLabel(control))
        SetOrRemove(native.element, "role",
                    control.IsLink() && !native.element.call<bool>("hasAttribute", val("href")) ? "link" : "");
}

const char* CssCursor(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint: return "pointer";
    case crIBeam: return "text";
    case crArrow: return "default";
    default: return "";
    }
}

enum class Caption { Shown, None };

// The element as the control's window, with every setting the control has.
NativeControl* Adopt(TControl& control, TForm& form, val element, val style, Caption caption)
{
    auto* native = new NativeControl{&control, std::move(element), std::move(style), std::nullopt, {}};
    native->element.set("id", control.Name);
    native->style.set("position", "absolute");
    native->style.set("margin", "0");
    native->style.set("boxSizing", "border-box");
    if (control.Cursor() != crDefault)
        native->style.set("cursor", CssCursor(control.Cursor()));
    if (caption == Caption::Shown)
        ShowCaptionOf(*native);
    PlaceElement(*native);
    ShowFont(*native);
    ShowColors(*native);
    ApplyAccessibleTexts(*native);
    ParentFor(form, control).call<void>("appendChild", native->element);
    return native;
}

bool LeftButton(const val& event) { return event["button"].as<int>() == 0; }

// A click a pointer made, which the label's gesture has had already. One
// from a keyboard or a screen reader has no pointer type (Firefox counts
// it as one click, Chromium as none).
bool FromAPointer(const val& event)
{
    const val type = event["pointerType"];
    return event["detail"].as<int>() > 0 && !(type.isString() && type.as<std::string>().empty());
}

// The layer asks the memo's text and selection only of a memo with its window.
const val& ElementOf(const TMemo& memo) { return memo.Native()->element; }

} // namespace

namespace backend {

void DestroyControlWindow(NativeControl* native)
{
    for (int slot : native->listeners)
        ForgetListener(slot);
    native->element.call<void>("remove");
    delete native;
}

void SetControlBounds(TControl& control)
{
    if (const NativeControl* native = control.Native())
        PlaceElement(*native);
}

void SetControlFont(TControl& control)
{
    if (const NativeControl* native = control.Native())
        ShowFont(*native);
}

void SetControlColors(TControl& control)
{
    if (const NativeControl* native = control.Native())
        ShowColors(*native);
}

void SetControlCaption(TControl& control)
{
    if (const NativeControl* native = control.Native()) {
        ShowCaptionOf(*native);
        ApplyAccessibleTexts(*native);
    }
}

void SetControlAccessibleTexts(TControl& control)
{
    if (const NativeControl* native = control.Native())
        ApplyAccessibleTexts(*native);
}

// The browser presses a focused <button> on Return and Space itself.
NativeControl* CreateButton(TButton& button, TForm& form)
{
    val element = CreateElement("button");
    element.set("type", "button");
    val style = element["style"];
    style.set("padding", "0");
    NativeControl* native = Adopt(button, form, std::move(element), std::move(style), Caption::Shown);
    native->listeners.push_back(Listen(native->element, "click", &button, [&button](val) { button.Click(); }));
    return native;
}

// A <textarea> wraps at its width and leaves on Tab as the memo does; the
// two-pixel sunken edge is the classic one.
NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text)
{
    val element = CreateElement("textarea");
    element.set("spellcheck", false);
    val style = element["style"];
    style.set("resize", "none");
    style.set("border", "2px inset");
    style.set("padding", "1px 2px");
    const TScrollStyle bars = memo.ScrollBars();
    style.set("overflowX", bars == ssHorizontal || bars == ssBoth ? "scroll" : "hidden");
    if (bars == ssHorizontal || bars == ssBoth)
        element.set("wrap", "off");
    element.set("value", text);
    NativeControl* native = Adopt(memo, form, std::move(element), std::move(style), Caption::None);
    native->listeners.push_back(Listen(native->element, "input", &memo, [&memo](val) { memo.TextChanged(); }));
    return native;
}

// The label clicks through the layer's gesture (TStaticText::MouseDown and
// MouseUp), so a double-click opens once; the link's own navigation is
// held back for it. A click with no pointer behind it (a keyboard's, a
// screen reader's action) is a press (TStaticText::Press), which a click of
// the mouse just before makes nothing more. Middle-click and "copy link"
// are the browser's, on the link's address.
NativeControl* CreateStaticText(TStaticText& strip, TForm& form)
{
    val element = CreateElement("a");
    element.set("tabIndex", -1); // never takes the focus
    element.set("draggable", false);
    element.set("target", "_blank");
    element.set("rel", "noopener noreferrer");
    val style = element["style"];
    style.set("display", "block");
    style.set("overflow", "hidden");
    style.set("overflowWrap", "anywhere"); // a long address wraps too, in the narrow form
    style.set("userSelect", "none");
    style.set("textAlign", strip.Alignment() == taCenter        ? "center"
                           : strip.Alignment() == taRightJustify ? "right"
                                                                 : "left");
    NativeControl* native = Adopt(strip, form, element, std::move(style), Caption::Shown);
    native->listeners.push_back(Listen(element, "mousedown", &strip, [&strip](val event) {
        event.call<void>("preventDefault"); // the focus stays where it was, whichever button
        if (LeftButton(event))
            strip.MouseDown(event["detail"].as<int>() >= 2);
    }));
    native->listeners.push_back(Listen(State().document, "mouseup", &strip, [&strip, element](val event) {
        if (LeftButton(event) && strip.MousePressed())
            strip.MouseUp(element.call<bool>("contains", event["target"]));
    }));
    native->listeners.push_back(Listen(State().window, "blur", &strip, [&strip](val) { strip.MouseCancelled(); }));
    native->listeners.push_back(Listen(element, "click", &strip, [&strip](val event) {
        event.call<void>("preventDefault");
        if (!FromAPointer(event))
            strip.Press();
    }));
    return native;
}

std::string MemoText(const TMemo& memo) { return ElementOf(memo)["value"].as<std::string>(); }

void SetMemoText(TMemo& memo, const std::string& text) { ElementOf(memo).set("value", text); }

// setRangeText keeps what the user typed and leaves the caret after the
// inserted text; the memo then shows its end, once the current task's
// appends are all in (listeners.js): scrolling after each line would lay
// the whole text out again for every line.
void AppendMemoText(TMemo& memo, const std::string& text)
{
    const val& element = ElementOf(memo);
    const int end = element["value"]["length"].as<int>();
    element.call<void>("setRangeText", val(text), val(end), val(end), val("end"));
    val::module_property("quillopShowEnd")(element);
}

bool MemoEndsWithLineBreak(const TMemo& memo)
{
    val value = ElementOf(memo)["value"];
    return value["length"].as<int>() == 0 || value.call<bool>("endsWith", val("\n"));
}

// The textarea's offsets count UTF-16 units, as the layer's do.
int MemoSelStart(const TMemo& memo) { return ElementOf(memo)["selectionStart"].as<int>(); }

int MemoSelLength(const TMemo& memo)
{
    const val& element = ElementOf(memo);
    return element["selectionEnd"].as<int>() - element["selectionStart"].as<int>();
}

} // namespace backend
