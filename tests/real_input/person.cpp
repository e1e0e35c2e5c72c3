#include "person.h"
#include "window_texts.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace real_input {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where the layout puts each control, in its stored units (120 pixels per
// inch); the program scales them to the screen.
struct Place {
    const char* name;
    int left, top, width, height;
};
constexpr Place kPlaces[] = {
    {"Button1", 24, 136, 75, 25}, {"Memo1", 120, 136, 689, 121}, {"Memo2", 120, 288, 689, 185},
    {"Button2", 24, 288, 75, 25}, {"Memo3", 120, 40, 689, 73},
};

// Memo3's colour, 14548991 in the layout: pale yellow.
constexpr Pixel kIntroductionYellow{255, 255, 221};
// Rows at the bottom of the window where the docked strip must show: the
// strip, a horizontal scroll bar and a frame fit in them at 144 dpi.
constexpr int kBottomRows = 90;
// Enough of the strip's text to read: its underline alone is a few hundred
// pixels.
constexpr int kStripPixelsShown = 300;

// A text caret, 1 or 2 pixels wide and a line high, blinks on its own.
constexpr int kCaretPixels = 64;

struct Difference {
    int pixels = 0;
    Rect bounds; // of the pixels that differ
};

Difference Compare(const Image& a, const Image& b)
{
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.pixels = std::max(a.width * a.height, b.width * b.height);
        d.bounds = {0, 0, std::max(a.width, b.width), std::max(a.height, b.height)};
        return d;
    }
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!(a.At(x, y) == b.At(x, y))) {
                ++d.pixels;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right >= 0)
        d.bounds = {left, top, right - left + 1, bottom - top + 1};
    return d;
}

std::vector<std::string> Tokens(const std::string& steps)
{
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    for (char c : steps) {
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(current);
    return tokens;
}

std::string Unquote(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return text.substr(1, text.size() - 2);
    return text;
}

// What of the program's output tells what went wrong: a
// sanitizer's report from its start, else the end.
std::string Tail(const std::string& text, size_t count = 6000)
{
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) {
            const size_t line = text.rfind('\n', at);
            const size_t from = line == std::string::npos ? 0 : line + 1;
            return text.substr(from, count) + (text.size() - from > count ? "..." : "");
        }
    }
    return text.size() <= count ? text : "..." + text.substr(text.size() - count);
}

} // namespace

Person::Person(int dpi) : program_(Suite::Get(), dpi), x_(program_.Display()) {}

std::string Person::State()
{
    if (auto ending = program_.Ended()) {
        std::string output = program_.Output();
        return "has ended (" + ending->Describe() + ")" +
               (output.empty() ? std::string() : "; its output:\n" + Tail(output));
    }
    return "is running";
}

void Person::SaveShot(const std::string& name)
{
    const char* folder = std::getenv("QUILLOP_REAL_INPUT_SHOTS");
    if (!folder || !window_)
        return;
    if (auto image = x_.Capture(window_))
        image->Save(std::string(folder) + "/" + name + ".ppm");
}

testing::AssertionResult Person::WaitForWindow()
{
    // A first start under Wine may build its fonts' cache.
    const auto end = Clock::now() + 120s;
    while (!window_) {
        window_ = x_.FindVisibleWindow(kWindowTitle, 200ms);
        if (!window_ && !program_.Running())
            return testing::AssertionFailure() << "the program ended before showing its window: it " << State();
        if (!window_ && Clock::now() > end)
            return testing::AssertionFailure() << "no visible window titled " << kWindowTitle << " within 120 s";
    }
    const auto geometry = x_.Geometry(window_);
    if (!geometry)
        return testing::AssertionFailure() << "the window went away";
    // A person's hand is on the mouse, over the window, on an empty spot of
    // the form.
    x_.MoveTo(window_, geometry->width - 20, geometry->height / 2);
    // The window manager a person has gives a new window the focus; under
    // Wine, whose windows here are unmanaged, Wine does that itself.
    if (!Suite::Get().Windows())
        x_.Focus(window_);
    // Painted: the introduction's yellow is on screen.
    std::optional<Image> image;
    const bool painted = PollUntil(60s, [&] {
        image = x_.Capture(window_);
        return image && image->Count(kIntroductionYellow) > 500;
    });
    if (!painted)
        return testing::AssertionFailure() << "the window was not painted within 60 s (no pale yellow introduction); "
                                           << "the program " << State();
    // Rows of it, not the odd yellow pixel of the window's icon.
    introduction_ = image->BoundsOf(kIntroductionYellow, 100);
    baseline_ = x_.ViewableTopLevels();
    return testing::AssertionSuccess();
}

Rect Person::ClientArea()
{
    const auto geometry = x_.Geometry(window_).value_or(Rect{});
    if (!Suite::Get().Windows())
        return {0, 0, geometry.width, geometry.height};
    // Memo3's place in the layout gives the client area's corner; the frame
    // is as wide at the sides and bottom as at the left.
    const double scale = introduction_.width / 689.0;
    const int left = std::max(0, static_cast<int>(std::lround(introduction_.x - 120 * scale)));
    const int top = std::max(0, static_cast<int>(std::lround(introduction_.y - 40 * scale)));
    return {left, top, geometry.width - 2 * left, geometry.height - top - left};
}

std::optional<std::pair<int, int>> Person::PointIn(const std::string& control)
{
    if (control == "Strip") {
        // Found by looking: once the window has settled.
        if (auto settled = WaitUntilSettled(); !settled) {
            ADD_FAILURE() << "looking for the strip: " << settled.message();
            return std::nullopt;
        }
        const auto text = StripText();
        if (!text)
            return std::nullopt;
        return std::pair{text->x + text->width / 2, text->y + text->height / 2};
    }
    const double scale = introduction_.width / 689.0;
    const double left = introduction_.x - 120 * scale, top = introduction_.y - 40 * scale;
    for (const Place& place : kPlaces)
        if (control == place.name)
            return std::pair{static_cast<int>(left + (place.left + place.width / 2.0) * scale),
                             static_cast<int>(top + (place.top + place.height / 2.0) * scale)};
    return std::nullopt;
}

std::optional<Rect> Person::StripText()
{
    const auto geometry = x_.Geometry(window_);
    if (!geometry)
        return std::nullopt;
    const int rows = std::min(kBottomRows, geometry->height);
    const auto image = x_.Capture(window_, {0, geometry->height - rows, geometry->width, rows});
    if (!image || image->Count(kStripBlue) < kStripPixelsShown)
        return std::nullopt;
    Rect text = image->BoundsOf(kStripBlue);
    text.y += geometry->height - rows;
    return text;
}

int Person::PopupCount()
{
    int count = 0;
    for (Window window : x_.ViewableTopLevels())
        if (window != window_ && std::find(baseline_.begin(), baseline_.end(), window) == baseline_.end())
            ++count;
    return count;
}

void Person::DismissPopups()
{
    if (PopupCount() == 0)
        return;
    // A click on the bare screen, away from every window.
    x_.Click(DefaultRootWindow(x_.Connection()), 2, 2);
    PollUntil(10s, [&] { return PopupCount() == 0; });
}

void Person::Resize(int width, int height)
{
    const auto geometry = x_.Geometry(window_);
    if (!geometry)
        return;
    if (Suite::Get().Windows()) {
        // Wine draws an unmanaged window's frame itself: its corner is where
        // a person takes hold of it.
        const int fromX = geometry->width - 2, fromY = geometry->height - 2;
        x_.MoveTo(window_, fromX, fromY);
        x_.ButtonDown(1);
        for (int i = 1; i <= 10; ++i)
            x_.MoveTo(window_, fromX + (width - geometry->width) * i / 10, fromY + (height - geometry->height) * i / 10);
        x_.ButtonUp(1);
    } else {
        x_.Resize(window_, width, height);
    }
    PollUntil(5s, [&] {
        const auto now = x_.Geometry(window_);
        return now && std::abs(now->width - width) <= 4 && std::abs(now->height - height) <= 4;
    });
    const auto now = x_.Geometry(window_).value_or(Rect{0, 0, width, height});
    x_.MoveTo(window_, now.width - 20, now.height / 2);
}

testing::AssertionResult Person::WaitUntilSettled()
{
    if (!x_.Ping(window_, 10s))
        return testing::AssertionFailure() << "the program did not answer a ping within 10 s: it has not handled "
                                           << "the input sent so far; the program " << State();
    // Still for three looks in a row, a caret's worth of pixels aside.
    std::optional<Image> last = x_.Capture(window_);
    int still = 0;
    const bool settled = PollUntil(10s, [&] {
        std::this_thread::sleep_for(70ms);
        auto now = x_.Capture(window_);
        const bool calm = now && last && Compare(*last, *now).pixels <= kCaretPixels;
        still = calm ? still + 1 : 0;
        last = std::move(now);
        return still >= 3;
    });
    if (!settled)
        return testing::AssertionFailure() << "the window kept changing (or could not be read) for 10 s; the program "
                                           << State();
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::TypingShows(const std::string& text)
{
    if (auto settled = WaitUntilSettled(); !settled)
        return settled << " (before typing)";
    const auto before = x_.Capture(window_);
    if (!before)
        return testing::AssertionFailure() << "the window is not on screen";
    x_.Type(text);
    if (auto settled = WaitUntilSettled(); !settled)
        return settled << " (after typing)";
    const auto after = x_.Capture(window_);
    if (!after)
        return testing::AssertionFailure() << "the window went away";
    // Each character typed changes pixels where it shows (the line may
    // also rewrap); a blinking caret changes far fewer.
    const Difference changed = Compare(*before, *after);
    const int wanted = kCaretPixels + 10 * static_cast<int>(text.size());
    if (changed.pixels > wanted)
        return testing::AssertionSuccess();
    if (const char* folder = std::getenv("QUILLOP_REAL_INPUT_SHOTS"))
        before->Save(std::string(folder) + "/before-typing.ppm");
    return testing::AssertionFailure() << "typing '" << text << "' did not show on screen: it changed only "
                                       << changed.pixels << " pixels of the window (more than " << wanted
                                       << " wanted): the focused control is out of view";
}

testing::AssertionResult Person::TextDrag(const std::string& memo)
{
    const auto point = PointIn(memo);
    if (!point)
        return testing::AssertionFailure() << "no control " << memo;
    const auto [x, y] = *point;
    x_.Click(window_, x, y);
    x_.Tap(XK_Home, kControl);
    if (auto settled = WaitUntilSettled(); !settled)
        return settled;
    const auto before = x_.Capture(window_);
    x_.Tap(XK_End, kShift);
    // The selection's highlight shows where the selected text is.
    Rect selected;
    const bool highlighted = PollUntil(5s, [&] {
        const auto after = x_.Capture(window_);
        if (!after || !before)
            return false;
        selected = Compare(*before, *after).bounds;
        // More than a caret's worth of change.
        return selected.width > 40;
    });
    if (!highlighted)
        return testing::AssertionFailure() << "Shift+End in " << memo << " showed no selection";
    const int fromX = selected.x + selected.width / 2, fromY = selected.y + selected.height / 2;
    const Atom dnd = XInternAtom(x_.Connection(), "XdndSelection", False);
    bool dragging = false;
    x_.MoveTo(window_, fromX, fromY);
    x_.ButtonDown(1);
    for (int i = 1; i <= 10; ++i) {
        x_.MoveTo(window_, fromX + i * 3, fromY + i * 5);
        std::this_thread::sleep_for(20ms);
        dragging = dragging || XGetSelectionOwner(x_.Connection(), dnd) != None;
    }
    PollUntil(2s, [&] { return dragging = dragging || XGetSelectionOwner(x_.Connection(), dnd) != None; });
    x_.ButtonUp(1);
    // Qt's memo drags its selected text (an X drag and drop, announced by
    // owning XdndSelection); the classic EDIT control has no drag and drop,
    // and the same movement only selects.
    if (!Suite::Get().Windows() && !dragging)
        return testing::AssertionFailure() << "dragging the selection in " << memo << " started no drag and drop";
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::Step(const std::string& token)
{
    // STEP*N: the step N times.
    const size_t star = token.rfind('*');
    if (star != std::string::npos && star + 1 < token.size() && token.back() != '\'' &&
        std::all_of(token.begin() + star + 1, token.end(), [](char c) { return std::isdigit(c); })) {
        const int count = std::stoi(token.substr(star + 1));
        for (int i = 0; i < count; ++i)
            if (auto result = Step(token.substr(0, star)); !result)
                return result;
        return testing::AssertionSuccess();
    }
    if (token.front() == '\'') {
        x_.Type(Unquote(token));
        return testing::AssertionSuccess();
    }
    const size_t colon = token.find(':');
    const std::string verb = token.substr(0, colon);
    const std::string argument = colon == std::string::npos ? "" : Unquote(token.substr(colon + 1));

    if (verb == "click" || verb == "rclick" || verb == "dclick" || verb == "dragoff") {
        const auto point = PointIn(argument);
        if (!point)
            return testing::AssertionFailure() << argument << " is not on screen";
        const auto [x, y] = *point;
        if (verb == "click")
            x_.Click(window_, x, y);
        else if (verb == "rclick")
            x_.Click(window_, x, y, 3);
        else if (verb == "dclick")
            x_.DoubleClick(window_, x, y);
        else {
            // Well off: onto the form above, and let go there.
            x_.Drag(window_, x, y, x, std::max(5, y - 150));
            std::this_thread::sleep_for(700ms);
        }
        return testing::AssertionSuccess();
    }
    if (verb == "textdrag")
        return TextDrag(argument);
    if (verb == "popup") {
        if (PollUntil(10s, [&] { return PopupCount() > 0; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no pop-up menu was shown within 10 s";
    }
    if (verb == "no-popup") {
        if (PollUntil(10s, [&] { return PopupCount() == 0; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the pop-up menu was still shown 10 s later";
    }
    if (verb == "empty-clipboard") {
        XSetSelectionOwner(x_.Connection(), XInternAtom(x_.Connection(), "CLIPBOARD", False), None, CurrentTime);
        XSync(x_.Connection(), False);
        return testing::AssertionSuccess();
    }
    if (verb == "pause") {
        // A person's pause between two clicks, longer than a double click
        // (Qt: 400 ms, Windows: 500 ms).
        std::this_thread::sleep_for(700ms);
        return testing::AssertionSuccess();
    }
    if (verb == "resize") {
        int width = 0, height = 0;
        if (std::sscanf(argument.c_str(), "%dx%d", &width, &height) != 2)
            return testing::AssertionFailure() << "resize wants WIDTHxHEIGHT, not " << argument;
        Resize(width, height);
        return testing::AssertionSuccess();
    }
    if (verb == "centred") {
        int width = 0, height = 0;
        if (std::sscanf(argument.c_str(), "%dx%d", &width, &height) != 2)
            return testing::AssertionFailure() << "centred wants WIDTHxHEIGHT, not " << argument;
        // Natively the X window is the client area, and without a window
        // manager there is no frame around it; under Wine, whose windows are
        // unmanaged here, it holds the frame Wine draws.
        const auto geometry = x_.Geometry(window_).value_or(Rect{});
        Display* display = x_.Connection();
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const Rect wanted{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
        if (geometry.x == wanted.x && geometry.y == wanted.y && geometry.width == wanted.width &&
            geometry.height == wanted.height)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the window is " << geometry.width << "x" << geometry.height << "+"
                                           << geometry.x << "+" << geometry.y << ", not " << width << "x" << height
                                           << "+" << wanted.x << "+" << wanted.y << " (centred on the "
                                           << screenWidth << "x" << screenHeight << " screen)";
    }
    if (verb == "strip-shown") {
        if (auto settled = WaitUntilSettled(); !settled)
            return settled;
        if (StripText())
            return testing::AssertionSuccess();
        const auto geometry = x_.Geometry(window_).value_or(Rect{});
        const int rows = std::min(kBottomRows, geometry.height);
        const auto image = x_.Capture(window_, {0, geometry.height - rows, geometry.width, rows});
        return testing::AssertionFailure() << "the strip's blue text is not on screen: "
                                           << (image ? image->Count(kStripBlue) : 0)
                                           << " blue pixels in the window's bottom " << rows << " rows, "
                                           << kStripPixelsShown << " wanted (window " << geometry.width << "x"
                                           << geometry.height << ")";
    }
    if (verb == "typing-shows")
        return TypingShows(argument);

    // A key, with modifiers: Shift+Ctrl+End.
    unsigned modifiers = kNoModifiers;
    std::string name = token;
    for (size_t plus; (plus = name.find('+')) != std::string::npos && plus + 1 < name.size();) {
        const std::string modifier = name.substr(0, plus);
        if (modifier == "Shift")
            modifiers |= kShift;
        else if (modifier == "Ctrl")
            modifiers |= kControl;
        else if (modifier == "Alt")
            modifiers |= kAlt;
        else
            return testing::AssertionFailure() << "unknown modifier " << modifier;
        name = name.substr(plus + 1);
    }
    const KeySym keysym = XStringToKeysym(name.c_str());
    if (keysym == NoSymbol)
        return testing::AssertionFailure() << "unknown step or key: " << token;
    x_.Tap(keysym, modifiers);
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::Do(const std::string& steps)
{
    for (const std::string& token : Tokens(steps)) {
        if (!program_.Running())
            return testing::AssertionFailure() << "before step " << token << " of \"" << steps << "\" the program "
                                               << State();
        if (auto result = Step(token); !result)
            return result << " (step " << token << " of \"" << steps << "\"; the program " << State() << ")";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::ReadMemo(int memo, std::string& text)
{
    const std::string name = "Memo" + std::to_string(memo);
    const auto point = PointIn(name);
    if (!program_.Running())
        return testing::AssertionFailure() << "cannot read " << name << ": the program " << State();
    if (!point)
        return testing::AssertionFailure() << "cannot read " << name << ": it is not on screen";
    const auto [x, y] = *point;
    x_.Click(window_, x, y);
    // Each step handled before the next: the focus in the memo, then all of
    // its text selected, then the copy. The click first out of a window
    // manager's hands, else the ping would not cover it.
    if (!x_.PointerReleased(window_, 10s))
        return testing::AssertionFailure() << "the pointer was still grabbed 10 s after the click in " << name
                                           << " (a menu open, or the window manager holding the click); the program "
                                           << State();
    if (!x_.Ping(window_, 10s))
        return testing::AssertionFailure() << "the program did not answer a ping within 10 s of the click in "
                                           << name << "; it " << State();
    x_.Tap(XK_Home, kControl);
    x_.Tap(XK_End, kControl | kShift);
    if (!x_.Ping(window_, 10s))
        return testing::AssertionFailure() << "the program did not answer a ping within 10 s of selecting " << name
                                           << "'s text; it " << State();
    auto copied = x_.CopiedText([&] { x_.Tap(XK_c, kControl); }, 15s, [&] { return !program_.Running(); });
    if (!copied)
        return testing::AssertionFailure() << "Ctrl+C in " << name << " put nothing on the clipboard; the program "
                                           << State();
    text.clear();
    for (size_t i = 0; i < copied->size(); ++i)
        if (!((*copied)[i] == '\r' && i + 1 < copied->size() && (*copied)[i + 1] == '\n'))
            text += (*copied)[i];
    return testing::AssertionSuccess();
}

testing::AssertionResult Person::CloseCleanly()
{
    if (!program_.Running())
        return testing::AssertionFailure() << "the program had ended before the close request: it " << State();
    x_.RequestClose(window_);
    const auto ending = program_.WaitForEnd(30s);
    if (!ending) {
        program_.Kill();
        return testing::AssertionFailure() << "the program was still running 30 s after the close request";
    }
    if (!ending->Clean())
        return testing::AssertionFailure() << "closing the window ended the program with " << ending->Describe()
                                           << ", not exit 0; its output:\n"
                                           << Tail(program_.Output());
    return testing::AssertionSuccess();
}

} // namespace real_input
