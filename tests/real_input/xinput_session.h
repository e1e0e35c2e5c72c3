// Drives programs on an X display the way a person at the keyboard and mouse
// would: real input through the XTEST extension (the server stamps and
// routes each event as if it came from the devices), close requests as a
// window manager sends them, and reading back what the program offers: the
// CLIPBOARD selection and the pixels of its window.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace real_input {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Pixel& other) const { return r == other.r && g == other.g && b == other.b; }
};

// The pixels of a rectangle of a window, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The smallest rectangle holding every pixel of `colour` in the rows
    // that have at least `perRow` of them (empty when none).
    Rect BoundsOf(Pixel colour, int perRow = 1) const;
    int Count(Pixel colour) const;
    // As a binary PPM file, for looking at after a failure.
    bool Save(const std::string& path) const;
};

// Modifier keys held while a key is tapped.
enum Modifiers : unsigned { kNoModifiers = 0, kShift = 1, kControl = 2, kAlt = 4 };

class XInputSession {
public:
    // Connects to `display`; throws std::runtime_error when it cannot, or when
    // the server lacks XTEST.
    explicit XInputSession(const std::string& display);
    ~XInputSession();
    XInputSession(const XInputSession&) = delete;
    XInputSession& operator=(const XInputSession&) = delete;

    Display* Connection() const { return display_; }

    // The viewable top-level window titled exactly `title` (Qt keeps unmapped
    // helper windows with the same title), polled until `timeout`; 0 if none.
    Window FindVisibleWindow(const std::string& title, std::chrono::milliseconds timeout);
    // The viewable children of the root window, as they are now.
    std::vector<Window> ViewableTopLevels();
    bool Viewable(Window window);
    // Where the window is on the screen, and its size.
    std::optional<Rect> Geometry(Window window);

    // The pointer, moved to a point relative to the window's top-left corner.
    void MoveTo(Window window, int x, int y);
    void ButtonDown(int button);
    void ButtonUp(int button);
    void Click(Window window, int x, int y, int button = 1);
    // True once no client holds the pointer grabbed, within `timeout`: every
    // event of a click sent so far has then gone to its window. A window
    // manager that takes the clicks on its windows (to give the focus first)
    // holds them, the pointer frozen, until it lets them through, which under
    // load is well after the program would have answered a ping. Tried
    // through a grab of our own on `window`, where the pointer is, so that
    // nobody sees the pointer leave or enter a window.
    bool PointerReleased(Window window, std::chrono::milliseconds timeout);
    void DoubleClick(Window window, int x, int y);
    // Press at one point, move there in `steps` paced steps, release.
    void Drag(Window window, int fromX, int fromY, int toX, int toY, int steps = 12);

    // Taps the key of `keysym` with the modifiers held; keys that need Shift
    // on this keyboard get it.
    void Tap(unsigned long keysym, unsigned modifiers = kNoModifiers);
    // Types text character by character; '\n' is Return.
    void Type(const std::string& text);

    // Asks the window to close, as a window manager does on the title bar's
    // close button: a WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW.
    void RequestClose(Window window);
    // Resizes the top-level window from outside, as a window manager would.
    void Resize(Window window, int width, int height);
    // Gives the window the keyboard focus, as a window manager does with a
    // window it has just mapped.
    void Focus(Window window);
    // A window manager's _NET_WM_PING: true once the program answers, which
    // it does when it has read every event sent to it before.
    bool Ping(Window window, std::chrono::milliseconds timeout);

    // Runs `copy` (which should make the program copy), waits until some
    // client takes the CLIPBOARD selection after it and reads it as
    // UTF8_STRING. nullopt when nobody took the selection or the conversion
    // failed within `timeout`, or as soon as `givingUp` says so. The owner
    // is not made to give the selection up first: Wine's clipboard keeper
    // answers that by emptying the Windows clipboard whenever it gets to it,
    // which under load can be after the program's copy.
    std::optional<std::string> CopiedText(const std::function<void()>& copy, std::chrono::milliseconds timeout,
                                          const std::function<bool()>& givingUp);

    // The window's pixels in `area` (window coordinates); nullopt when the
    // window is gone or not viewable.
    std::optional<Image> Capture(Window window, Rect area);
    std::optional<Image> Capture(Window window);

    // Waits `pause` between events: a run of XTEST events faster than a
    // person types would be read as auto-repeat or as one chord.
    void Pace() const;

private:
    void Sync();

    Display* display_ = nullptr;
    Window own_ = 0; // receives the selection conversions
    int fixes_event_ = 0; // XFIXES' first event code: news of selection owners
    long ping_serial_ = 0;
    std::chrono::microseconds pause_{4000};
};

// A keysym's printable name, for messages ("Escape", "Tab").
std::string KeyName(unsigned long keysym);

} // namespace real_input
