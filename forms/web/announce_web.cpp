// A press's answers to a screen reader in the browser: a polite live
// region (role=status), which the reader speaks after what it is saying,
// the focus left where it is. It is drawn nowhere: a pixel, clipped away,
// as visually hidden text is. Each announcement puts new elements in it,
// one per line, so the same answers pressed again are spoken again.
#include "forms/backend.h"
#include "forms/memo_text.h"
#include "forms/web/web_native.h"

val CreateLiveRegion(val parent)
{
    val region = Web().document.call<val>("createElement", val("div"));
    region.call<void>("setAttribute", val("role"), val("status"));
    region.call<void>("setAttribute", val("aria-live"), val("polite"));
    val style = region["style"];
    style.set("position", val("absolute"));
    style.set("width", val("1px"));
    style.set("height", val("1px"));
    style.set("margin", val("-1px"));
    style.set("overflow", val("hidden"));
    style.set("clipPath", val("inset(50%)"));
    style.set("whiteSpace", val("nowrap"));
    parent.call<void>("appendChild", region);
    return region;
}

namespace backend {

void AnnounceText(TForm& form, const std::string& text)
{
    NativeForm* native = form.NativeWindow();
    if (!native || native->liveRegion.isNull())
        return;
    val said = Web().document.call<val>("createElement", val("div"));
    for (const std::string& line : SplitLines(text)) {
        val shown = Web().document.call<val>("createElement", val("div"));
        shown.set("textContent", val(line));
        said.call<void>("appendChild", shown);
    }
    native->liveRegion.call<void>("replaceChildren", said);
}

} // namespace backend
