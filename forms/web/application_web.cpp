// The browser as the window system: the page's event loop, its fonts and
// colours, and the listeners through which it calls into the layer.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "forms/backend.h"
#include "forms/web/web_native.h"

BackendState& State()
{
    static BackendState state;
    return state;
}

// The page's side of a listener (listeners.js) calls back here, with the
// event held for the program.
extern "C" EMSCRIPTEN_KEEPALIVE void quillopDispatch(int slot, int eventHandle)
{
    val event = val::adopt(eventHandle);
    auto& listeners = State().listeners;
    if (slot < 0 || static_cast<size_t>(slot) >= listeners.size() || !listeners[slot])
        return;
    // Held here too: the handler may add listeners or forget its own.
    const std::shared_ptr<ListenerHandler> handler = listeners[slot];
    handler->Handle(std::move(event));
}

namespace {

val ListenerFunction(int slot) { return val::module_property("quillopListener")(slot); }

} // namespace

// Slots are never reused: a forgotten one may still have a listener on
// the document or the window, which must find nothing there.
int ListenWith(const val& target, const char* type, std::unique_ptr<ListenerHandler> handler)
{
    auto& listeners = State().listeners;
    listeners.emplace_back(std::move(handler));
    const int slot = static_cast<int>(listeners.size() - 1);
    target.call<void>("addEventListener", val(type), ListenerFunction(slot));
    return slot;
}

void ForgetListener(int slot)
{
    auto& listeners = State().listeners;
    if (slot >= 0 && static_cast<size_t>(slot) < listeners.size())
        listeners[slot] = nullptr;
}

std::string CssColor(TRgb c)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (const uint8_t channel : {c.red, c.green, c.blue}) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

std::string CssPixels(int pixels) { return std::to_string(pixels) + "px"; }

namespace {

// Arial, then the fonts drawn to its metrics, then whatever the system has.
std::string CssFamilies(const std::string& name)
{
    std::string families = "\"" + name + "\"";
    if (name == "Arial")
        families += ", \"Liberation Sans\", Arimo";
    return families + ", sans-serif";
}

std::string CssFontAt(const TFont& font, double emPixels)
{
    std::string css;
    if (font.Style & fsItalic)
        css += "italic ";
    if (font.Style & fsBold)
        css += "bold ";
    // Whole pixels as the layout gives them; a cell height's em size in
    // hundredths.
    const long hundredths = std::lround(emPixels * 100);
    std::string size = std::to_string(hundredths / 100);
    if (hundredths % 100)
        size += "." + std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
    return css + size + "px " + CssFamilies(font.Name);
}

val Measuring()
{
    BackendState& web = State();
    if (web.measuring.isNull())
        web.measuring = web.document.call<val>("createElement", val("canvas")).call<val>("getContext", val("2d"));
    return web.measuring;
}

// Ascent and descent of the font's face at this em size, each rounded to
// whole pixels as GDI's text metrics give them.
int MeasureCell(const TFont& font, double emPixels)
{
    val context = Measuring();
    context.set("font", CssFontAt(font, emPixels));
    val metrics = context.call<val>("measureText", val("0"));
    return static_cast<int>(std::lround(metrics["fontBoundingBoxAscent"].as<double>()) +
                            std::lround(metrics["fontBoundingBoxDescent"].as<double>()));
}

// A negative height is the em size; a positive one the cell, which a font
// at 100 pixels gives the proportion of.
double EmPixels(const TFont& font)
{
    if (font.Height < 0)
        return -font.Height;
    const int cellAt100 = MeasureCell(font, 100);
    return cellAt100 > 0 ? font.Height * 100.0 / cellAt100 : font.Height;
}

// CSS's system colours, which follow the browser's colour scheme and
// forced colours as the desktop's do their theme.
struct SystemColorName {
    TColor color;
    const char* css;
};
constexpr SystemColorName kSystemColors[] = {
    {clWindow, "Canvas"},       {clWindowText, "CanvasText"}, {clBtnFace, "ButtonFace"},
    {clBtnText, "ButtonText"}, {clHotLight, "LinkText"},
};

// A computed colour, "rgb(r, g, b)" or "rgba(r, g, b, a)": its first three
// numbers, without their fractions.
TRgb ParseRgb(const std::string& css)
{
    int channels[3] = {0, 0, 0};
    int found = -1;
    bool inNumber = false, inFraction = false;
    for (const char c : css) {
        if (c >= '0' && c <= '9') {
            if (!inNumber) {
                if (++found == 3)
                    break;
                inNumber = true;
                inFraction = false;
            }
            if (!inFraction)
                channels[found] = std::min(channels[found] * 10 + (c - '0'), 255);
        } else if (c == '.' && inNumber) {
            inFraction = true;
        } else {
            inNumber = false;
        }
    }
    return {static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]), static_cast<uint8_t>(channels[2])};
}

} // namespace

std::string CssFont(const TFont& font) { return CssFontAt(font, EmPixels(font)); }

namespace backend {

void InitializeApplication()
{
    BackendState& web = State();
    if (!web.colorProbe.isNull())
        return;
    val root = web.document["documentElement"];
    // The page follows the browser's light or dark scheme, as the desktop
    // builds follow the desktop's theme.
    root["style"].set("colorScheme", "light dark");
    val body = web.document["body"];
    body["style"].set("margin", "0");
    // index.html's notice, there while the program is loading: it has.
    val notice = web.document.call<val>("getElementById", val("quillop-start"));
    if (!notice.isNull())
        notice.call<void>("remove");
    // Out of the layout, its spans still have their computed styles.
    web.colorProbe = web.document.call<val>("createElement", val("div"));
    web.colorProbe["style"].set("display", "none");
    body.call<void>("appendChild", web.colorProbe);
    web.darkScheme = web.window.call<val>("matchMedia", val("(prefers-color-scheme: dark)"));
    Listen(web.darkScheme, "change", nullptr, [](val) { ReapplyColors(); });
    web.forcedColors = web.window.call<val>("matchMedia", val("(forced-colors: active)"));
    Listen(web.forcedColors, "change", nullptr, [](val) { ReapplyColors(); });
}

void FinalizeApplication() {}

// The browser's own event loop dispatches every event, after main has
// returned: the runtime stays alive for the listeners (the build does not
// exit it, and page_start.js calls main without the loader's exit), and the
// forms live on with the page. Leaving main by
// emscripten_exit_with_live_runtime's exception instead took 2 ms of the
// page's start, unwinding through the WebAssembly.
bool RunMessageLoop() { return false; }

void ShowErrorMessage(const std::string& message)
{
    val console = val::global("console");
    console.call<void>("error", val("Quillop: " + message));
    State().window.call<void>("alert", val(message));
}

int StartupShowCommand() { return -1; }

// A CSS pixel is 1/96 inch on every screen; the browser maps it to device
// pixels itself.
int ScreenPixelsPerInch() { return 96; }

int MeasureTextHeight(const TFont& font) { return MeasureCell(font, EmPixels(font)); }

// All of them read at once, in one style pass: the page asks for a few
// dozen while it starts.
TRgb SystemColor(TColor color)
{
    BackendState& web = State();
    if (web.systemColors.empty() && !web.colorProbe.isNull()) {
        std::vector<val> probes;
        for (const SystemColorName& name : kSystemColors) {
            val probe = web.document.call<val>("createElement", val("span"));
            probe["style"].set("color", name.css);
            web.colorProbe.call<void>("appendChild", probe);
            probes.push_back(probe);
        }
        for (size_t i = 0; i < probes.size(); ++i) {
            const std::string css = web.window.call<val>("getComputedStyle", probes[i])["color"].as<std::string>();
            web.systemColors.push_back({kSystemColors[i].color, ParseRgb(css)});
        }
        web.colorProbe.set("textContent", "");
    }
    for (const auto& [system, rgb] : web.systemColors)
        if (system == color)
            return rgb;
    return color == clWindow || color == clBtnFace ? TRgb{255, 255, 255} : TRgb{0, 0, 0};
}

int BorderHeight() { return 1; }

// A page cannot read the desktop's setting; this is the usual default.
int DoubleClickTime() { return 500; }

// The page's clock (performance.now()).
long long ClockMilliseconds() { return static_cast<long long>(emscripten_get_now()); }

} // namespace backend
