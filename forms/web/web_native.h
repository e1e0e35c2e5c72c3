// The browser back end's own state: the DOM elements behind the form and
// its controls, and the listeners that call back into the layer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Forms.h"
#include "forms/web/js_value.h"

// The form is the page: its client area is a fixed box over the viewport,
// holding the docked controls and, under them, the content that scrolls.
struct NativeForm {
    TForm* form;
    val client;  // the viewport's box: the client area
    val content; // the undocked controls, scrolling when the client is smaller
    bool shown = false;
    bool closed = false;
    bool narrow = false; // the viewport is narrower than the layout: one column (one_column.h)
    int resizeListener = -1;
    val liveRegion = val::null(); // what assistive technology is told (announce_web.cpp)
    bool markAnnouncement = false; // every other announcement is marked, so no two in a row read alike
};

struct NativeControl {
    TControl* control;
    val element;
    val style; // the element's, held once: every setting goes through it
    std::optional<TRect> columnPlace; // its place in the narrow form's column
    std::vector<int> listeners; // slots in BackendState::listeners, freed with the element
};

// What a DOM listener calls: a handler of any type behind one virtual
// call (a std::function for each would bring the browser half a dozen
// functions a handler to compile at start), run guarded, as every entry
// from the window system is.
struct ListenerHandler {
    explicit ListenerHandler(TObject* sender) : sender(sender) {}
    virtual ~ListenerHandler() = default;
    virtual void Handle(val event) = 0;
    TObject* sender;
};

template <class Handler>
struct HandlerOf final : ListenerHandler {
    HandlerOf(TObject* sender, Handler handler) : ListenerHandler(sender), handler(std::move(handler)) {}
    void Handle(val event) override
    {
        CallFromWindowSystem(sender, [&] { handler(std::move(event)); });
    }
    Handler handler;
};

// One per page.
struct BackendState {
    val window = val::global("window");
    val document = val::global("document");
    val measuring = val::null(); // a canvas 2D context, for text heights
    val colorProbe = val::null(); // a hidden element, where system colours are computed
    std::vector<std::pair<TColor, TRgb>> systemColors; // as read last; emptied when the scheme changes
    val darkScheme = val::null();   // the browser's media queries for its dark scheme
    val forcedColors = val::null(); // and its forced colours
    // What each DOM listener calls, by the slot it was registered with;
    // none for a forgotten one.
    std::vector<std::shared_ptr<ListenerHandler>> listeners;
    TForm* mainForm = nullptr;
};
BackendState& State();

int ListenWith(const val& target, const char* type, std::unique_ptr<ListenerHandler> handler);

// Calls `handler` with the event each time `target` fires `type`; returns
// the listener's slot. The handler runs guarded, as every entry from the
// window system does.
template <class Handler>
int Listen(const val& target, const char* type, TObject* sender, Handler handler)
{
    return ListenWith(target, type, std::make_unique<HandlerOf<Handler>>(sender, std::move(handler)));
}
void ForgetListener(int slot);

// Sets the element's attribute to `value`, or removes it when that is empty.
void SetOrRemove(const val& element, const char* attribute, const std::string& value);

// CSS for the layer's values.
std::string CssColor(TRgb color);
std::string CssFont(const TFont& font); // the shorthand: style, weight, size, families
std::string CssPixels(int pixels);

// A polite live region in `parent`, hidden from view: assistive technology
// reads what is put in it. Made with the page, as screen readers heed only
// regions that were there before they change.
val CreateLiveRegion(const val& parent);

// Re-applies every colour of the main form and its controls, after the
// browser's colour scheme changed.
void ReapplyColors();
