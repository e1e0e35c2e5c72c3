// A press's answers to a screen reader in the browser: a polite live
// region (role=status), which the reader speaks after what it is saying,
// the focus left where it is. It is drawn nowhere: a pixel, clipped away,
// as visually hidden text is. Each announcement is its text, lines as one
// text (a reader speaks an element per line last line first). Orca drops
// a live-region insertion that carries the same text as the one before it
// (its guard against browsers' duplicate events), so every other one ends
// in a no-break space, which is not spoken: the same answers pressed again
// are heard again.
#include "forms/backend.h"
#include "forms/web/web_native.h"

val CreateLiveRegion(const val& parent)
{
    val region = State().document.call<val>("createElement", val("div"));
    region.call<void>("setAttribute", val("role"), val("status"));
    region.call<void>("setAttribute", val("aria-live"), val("polite"));
    val style = region["style"];
    style.set("position", "absolute");
    style.set("width", "1px");
    style.set("height", "1px");
    style.set("margin", "-1px");
    style.set("overflow", "hidden");
    style.set("clipPath", "inset(50%)");
    style.set("whiteSpace", "nowrap");
    parent.call<void>("appendChild", region);
    return region;
}

namespace backend {

void AnnounceText(TForm& form, const std::string& text)
{
    NativeForm* native = form.NativeWindow();
    if (!native || native->liveRegion.isNull())
        return;
    native->markAnnouncement = !native->markAnnouncement;
    native->liveRegion.set("textContent", native->markAnnouncement ? text + "\u00a0" : text);
}

} // namespace backend
