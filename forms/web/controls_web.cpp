// The controls as DOM elements: <button>, <textarea> and, for the label,
// an <a> that is a real link to where its caption points.
#include <algorithm>

#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/caption_text.h"
#include "forms/web/link_address.h"
#include "forms/web/one_column.h"
#include "forms/web/web_native.h"

void SetOrRemove(val element, const char* attribute, const std::string& value)
{
    if (value.empty())
        element.call<void>("removeAttribute", val(attribute));
    else
        element.call<void>("setAttribute", val(attribute), val(value));
}

namespace {

val CreateElement(const char* tag) { return State().document.call<val>("createElement", val(tag)); }

val ParentFor(const TForm& form, const TControl& control)
{
    return control.Align() == alNone ? form.NativeWindow()->content : form.NativeWindow()->client;
}

val ElementOf(const TControl& control) { return control.Native() ? control.Native()->element : val::null(); }

bool InNarrowForm(const TControl& control)
{
    const TForm* form = control.OwnerForm();
    return form && form->NativeWindow() && form->NativeWindow()->narrow;
}

bool IsLabel(val element) { return element["tagName"].as<std::string>() == "A"; }

// A docked label in the narrow form wraps its whole caption, each line a
// target's height at least, and keeps to the bottom edge at the height its
// lines take.
bool WrapsInNarrowForm(val element, const TControl& control)
{
    return IsLabel(element) && control.Align() != alNone && InNarrowForm(control);
}

// A label's one line sits in the middle of its height.
void CentreLabelLine(val element, const TControl& control)
{
    if (!IsLabel(element))
        return;
    const int height = control.BoundsRect().Height;
    const bool wraps = WrapsInNarrowForm(element, control);
    val style = element["style"];
    style.set("lineHeight", val(CssPixels(wraps ? std::max(height, kSmallestTarget) : height)));
    style.set("whiteSpace", val(wraps ? "normal" : "nowrap"));
}

// A memo's vertical scroll bar as the layout has it; in the narrow form's
// column one without scrolls all the same once its text outgrows it (the
// column made it as tall as its text was), so that none is out of reach.
void ShowVerticalBar(val style, const TMemo& memo, bool inColumn)
{
    const TScrollStyle bars = memo.ScrollBars();
    style.set("overflowY", val(bars == ssVertical || bars == ssBoth ? "scroll" : inColumn ? "auto" : "hidden"));
}

// The layout's place, or the control's place in the narrow form's column.
void PlaceElement(val element, const TControl& control)
{
    const NativeControl* native = control.Native();
    const bool inColumn = native && native->columnPlace;
    const TRect& r = inColumn ? *native->columnPlace : control.BoundsRect();
    val style = element["style"];
    if (const auto* memo = ControlAs<TMemo>(&control))
        ShowVerticalBar(style, *memo, inColumn);
    style.set("left", val(CssPixels(r.Left)));
    style.set("width", val(CssPixels(r.Width)));
    if (WrapsInNarrowForm(element, control)) {
        style.set("top", val("auto"));
        style.set("bottom", val("0"));
        style.set("height", val("auto"));
    } else {
        style.set("top", val(CssPixels(r.Top)));
        style.set("bottom", val(""));
        style.set("height", val(CssPixels(r.Height)));
    }
    CentreLabelLine(element, control);
}

void ShowFont(val element, const TControl& control)
{
    const TFont& font = control.Font();
    val style = element["style"];
    style.set("font", val(CssFont(font)));
    CentreLabelLine(element, control); // the font shorthand reset the line height
    std::string decoration;
    if (font.Style & fsUnderline)
        decoration += "underline ";
    if (font.Style & fsStrikeOut)
        decoration += "line-through";
    style.set("textDecoration", val(decoration.empty() ? "none" : decoration));
}

bool Matches(val query) { return !query.isNull() && query["matches"].as<bool>(); }

// A button keeps the browser's own face, as the desktop's buttons keep the
// theme's, but for Chromium's dark scheme, where its face, its edge and the
// page (ButtonFace) are one grey: there it gets an edge in its text's
// colour, which reads on its face. Forced colours draw their own edges.
void ShowButtonEdge(val style, const TShownColors& shown)
{
    const BackendState& web = State();
    if (Matches(web.darkScheme) && !Matches(web.forcedColors))
        style.set("border", val("1px solid " + CssColor(shown.text)));
    else
        style.set("border", val(""));
}

// Memos and labels take the layout's background.
void ShowColors(val element, const TControl& control)
{
    const TShownColors shown = control.ShownColors();
    val style = element["style"];
    style.set("color", val(CssColor(shown.text)));
    if (element["tagName"].as<std::string>() != "BUTTON")
        style.set("backgroundColor", val(CssColor(shown.background)));
    else
        ShowButtonEdge(style, shown);
}

// The shown caption, its underlined characters (an ampersand's) as <u>.
void ShowCaptionOf(val element, const TControl& control)
{
    const ShownCaption shown = ShownCaptionOf(control.Caption());
    element.set("textContent", val(""));
    for (const CaptionRun& run : CaptionRuns(shown)) {
        if (!run.underlined) {
            element.call<void>("append", val(run.text));
            continue;
        }
        val underline = CreateElement("u");
        underline.set("textContent", val(run.text));
        element.call<void>("append", underline);
    }
    if (element["tagName"].as<std::string>() == "A") {
        const std::string address = LinkAddressIn(shown.text);
        if (address.empty())
            element.call<void>("removeAttribute", val("href"));
        else
            element.set("href", val(address));
    }
}

void ApplyAccessibleTexts(val element, const TControl& control)
{
    SetOrRemove(element, "aria-label", control.AccessibleName());
    SetOrRemove(element, "aria-description", control.AccessibleDescription());
    // An <a> with an address is a link already; one without is made one.
    if (element["tagName"].as<std::string>() == "A")
        SetOrRemove(element, "role", control.IsLink() && !element.call<bool>("hasAttribute", val("href")) ? "link" : "");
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

// The element as the control's window, with every setting the control has.
NativeControl* Adopt(TControl& control, TForm& form, val element)
{
    element.set("id", val(control.Name));
    val style = element["style"];
    style.set("position", val("absolute"));
    style.set("margin", val("0"));
    style.set("boxSizing", val("border-box"));
    if (control.Cursor() != crDefault)
        style.set("cursor", val(CssCursor(control.Cursor())));
    PlaceElement(element, control);
    ShowFont(element, control);
    ShowColors(element, control);
    ApplyAccessibleTexts(element, control);
    ParentFor(form, control).call<void>("appendChild", element);
    return new NativeControl{&control, element, std::nullopt, {}};
}

bool LeftButton(val event) { return event["button"].as<int>() == 0; }

// A click a pointer made, which the label's gesture has had already. One
// from a keyboard or a screen reader has no pointer type (Firefox counts
// it as one click, Chromium as none).
bool FromAPointer(val event)
{
    const val type = event["pointerType"];
    return event["detail"].as<int>() > 0 && !(type.isString() && type.as<std::string>().empty());
}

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
    if (val element = ElementOf(control); !element.isNull())
        PlaceElement(element, control);
}

void SetControlFont(TControl& control)
{
    if (val element = ElementOf(control); !element.isNull())
        ShowFont(element, control);
}

void SetControlColors(TControl& control)
{
    if (val element = ElementOf(control); !element.isNull())
        ShowColors(element, control);
}

void SetControlCaption(TControl& control)
{
    if (val element = ElementOf(control); !element.isNull()) {
        ShowCaptionOf(element, control);
        ApplyAccessibleTexts(element, control);
    }
}

void SetControlAccessibleTexts(TControl& control)
{
    if (val element = ElementOf(control); !element.isNull())
        ApplyAccessibleTexts(element, control);
}

// The browser presses a focused <button> on Return and Space itself.
NativeControl* CreateButton(TButton& button, TForm& form)
{
    val element = CreateElement("button");
    element.set("type", val("button"));
    element["style"].set("padding", val("0"));
    ShowCaptionOf(element, button);
    NativeControl* native = Adopt(button, form, element);
    native->listeners.push_back(Listen(element, "click", &button, [&button](val) { button.Click(); }));
    return native;
}

// A <textarea> wraps at its width and leaves on Tab as the memo does; the
// two-pixel sunken edge is the classic one.
NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text)
{
    val element = CreateElement("textarea");
    element.set("spellcheck", val(false));
    val style = element["style"];
    style.set("resize", val("none"));
    style.set("border", val("2px inset"));
    style.set("padding", val("1px 2px"));
    const TScrollStyle bars = memo.ScrollBars();
    style.set("overflowX", val(bars == ssHorizontal || bars == ssBoth ? "scroll" : "hidden"));
    if (bars == ssHorizontal || bars == ssBoth)
        element.set("wrap", val("off"));
    element.set("value", val(text));
    NativeControl* native = Adopt(memo, form, element);
    native->listeners.push_back(Listen(element, "input", &memo, [&memo](val) { memo.TextChanged(); }));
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
    element.set("tabIndex", val(-1)); // never takes the focus
    element.set("draggable", val(false));
    element.set("target", val("_blank"));
    element.set("rel", val("noopener noreferrer"));
    val style = element["style"];
    style.set("display", val("block"));
    style.set("overflow", val("hidden"));
    style.set("overflowWrap", val("anywhere")); // a long address wraps too, in the narrow form
    style.set("userSelect", val("none"));
    style.set("textAlign", val(strip.Alignment() == taCenter        ? "center"
                               : strip.Alignment() == taRightJustify ? "right"
                                                                     : "left"));
    ShowCaptionOf(element, strip);
    NativeControl* native = Adopt(strip, form, element);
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

void SetMemoText(TMemo& memo, const std::string& text) { ElementOf(memo).set("value", val(text)); }

// setRangeText keeps what the user typed and leaves the caret after the
// inserted text; the memo then shows its end, once the current task's
// appends are all in (listeners.js): scrolling after each line would lay
// the whole text out again for every line.
void AppendMemoText(TMemo& memo, const std::string& text)
{
    val element = ElementOf(memo);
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
    val element = ElementOf(memo);
    return element["selectionEnd"].as<int>() - element["selectionStart"].as<int>();
}

} // namespace backend
