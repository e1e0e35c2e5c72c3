// The browser back end's own state: the DOM elements behind the form and
// its controls, and the listeners that call back into the layer.
#pragma once

#include <emscripten/val.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Forms.h"

using emscripten::val;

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
};

struct NativeControl {
    TControl* control;
    val element;
    std::optional<TRect> columnPlace; // its place in the narrow form's column
    std::vector<int> listeners; // slots in WebState::listeners, freed with the element
};

// One per page.
struct WebState {
    val window = val::global("window");
    val document = val::global("document");
    val measuring = val::null(); // a canvas 2D context, for text heights
    val colorProbe = val::null(); // a hidden element, where system colours are computed
    std::vector<std::pair<TColor, TRgb>> systemColors; // as read last; emptied when the scheme changes
    val darkScheme = val::null();   // the browser's media queries for its dark scheme
    val forcedColors = val::null(); // and its forced colours
    // What each DOM listener calls, by the slot it was registered with; an
    // empty function is a forgotten one.
    std::vector<std::function<void(val event)>> listeners;
    TForm* mainForm = nullptr;
};
WebState& Web();

// Calls `handler` with the event each time `target` fires `type`; returns
// the listener's slot. The handler runs guarded, as every entry from the
// window system does.
int Listen(val target, const char* type, TObject* sender, std::function<void(val event)> handler);
void ForgetListener(int slot);

// Sets the element's attribute to `value`, or removes it when that is empty.
void SetOrRemove(val element, const char* attribute, const std::string& value);

// CSS for the layer's values.
std::string CssColor(TRgb color);
std::string CssFont(const TFont& font); // the shorthand: style, weight, size, families
std::string CssPixels(int pixels);

// Re-applies every colour of the main form and its controls, after the
// browser's colour scheme changed.
void ReapplyColors();
