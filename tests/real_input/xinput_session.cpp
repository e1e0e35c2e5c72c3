/*
 * Drives another program's windows over an X connection of its own: it sends pointer and key input
 * through XTEST, finds and measures windows, checks that they respond, and reads back the
 * clipboard and pixels. The constructor opens the connection and one helper window, which the
 * session's methods share until the destructor closes them. Input methods send an event, sync so
 * the server has handled it, then pause; clicks, drags and typing are built from those steps.
 * Methods that wait poll against a steady-clock deadline and report a timeout as 0, false or an
 * empty optional. Captured pixels land in an Image, which can be counted, measured or saved.
 */
#include "xinput_session.h"

#include "tests/linux/x11_windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace real_input {

namespace {

using Clock = std::chrono::steady_clock;

// The program under test may destroy a window between our looking it up
// and using it; Xlib's default handler would end this process on the
// resulting BadWindow. Errors are ignored instead, and callers look at the
// results (a failed XGetImage returns null, a vanished window has no
// attributes).
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Counts the zero bits below the mask's lowest set bit: 0xff0000 gives 16, 0xff gives 0. The test
// for a non-zero mask ends the loop for an empty one, which also gives 0.
int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

// The smallest rectangle around the rows that hold at least perRow pixels of the colour. Sparser
// rows are left out altogether, so a few stray pixels elsewhere do not widen the result. The
// pixels in a row need not be adjacent.
Rect Image::BoundsOf(Pixel colour, int perRow) const
{
    // The bounds start inside out, so the first row that qualifies sets all of them.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        int count = 0, first = width, last = -1;
        for (int x = 0; x < width; ++x)
            if (At(x, y) == colour) {
                ++count;
                first = std::min(first, x);
                last = x;
            }
        // The separate test for zero matters when perRow is 0 or less: without it, rows lacking
        // the colour would still stretch top and bottom.
        if (count < perRow || count == 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // right is still -1 only when no row qualified.
    if (right < 0)
        return {};
    // Both edges are inclusive, hence the + 1: columns 3 to 7 make a width of 5.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Writes a binary PPM: a text header, then three bytes per pixel in the order of the pixels
// vector. Closing flushes what is still buffered, so its result decides the return value.
bool Image::Save(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (const Pixel& p : pixels) {
        const unsigned char rgb[3] = {p.r, p.g, p.b};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

int Image::Count(Pixel colour) const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour)); }

XInputSession::XInputSession(const std::string& display)
{
    // The handler belongs to the whole process, not to this connection, so it also covers other
    // displays opened here.
    XSetErrorHandler(IgnoreError);
    display_ = XOpenDisplay(display.c_str());
    if (!display_)
        throw std::runtime_error("cannot open X display " + display);
    int event = 0, error = 0, major = 0, minor = 0;
    // A throwing constructor never reaches the destructor, so the connection is closed by hand
    // before each throw from here on.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server on " + display + " has no XTEST extension");
    }
    // fixes_event_ keeps the number at which this server's XFIXES events start; CopiedText adds to
    // it to recognise owner changes. The version query is needed too, as XFIXES expects a client
    // to announce its version before other requests.
    if (!XFixesQueryExtension(display_, &fixes_event_, &error) || !XFixesQueryVersion(display_, &major, &minor)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server on " + display + " has no XFIXES extension");
    }
    // This window is never mapped. It exists to receive clipboard data and its events, and
    // property changes must be selected for CopiedText to notice the pieces of a large transfer.
    own_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display_, own_, PropertyChangeMask);
    XSync(display_, False);
}

XInputSession::~XInputSession()
{
    if (display_) {
        XDestroyWindow(display_, own_);
        XCloseDisplay(display_);
    }
}

void XInputSession::Sync() { XSync(display_, False); }

void XInputSession::Pace() const { std::this_thread::sleep_for(pause_); }

// Looks before it checks the clock, so even a zero timeout makes one attempt. Returns 0 when the
// time runs out.
Window XInputSession::FindVisibleWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    for (;;) {
        if (Window window = FindViewableWindow(display_, DefaultRootWindow(display_), title))
            return window;
        if (Clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Looks only at the root's direct children, so under a window manager that reparents, these are
// its frames rather than the programs' own windows. Windows one pixel wide or high are skipped.
std::vector<Window> XInputSession::ViewableTopLevels()
{
    std::vector<Window> result;
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &children, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width > 1 && attributes.height > 1)
            result.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return result;
}

bool XInputSession::Viewable(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

// The attributes give a position relative to the parent, so the window's origin is translated to
// root coordinates instead. The size leaves out the border.
std::optional<Rect> XInputSession::Geometry(Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

// x and y are relative to the window, while XTEST wants root coordinates. Translating on each call
// means a window that has moved since the last one is still hit.
void XInputSession::MoveTo(Window window, int x, int y)
{
    int rootX = x, rootY = y;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    Sync();
    Pace();
}

// The button stays down on the server until ButtonUp is called with the same number.
void XInputSession::ButtonDown(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    Sync();
    Pace();
}

void XInputSession::ButtonUp(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    Sync();
    Pace();
}

void XInputSession::Click(Window window, int x, int y, int button)
{
    MoveTo(window, x, y);
    ButtonDown(button);
    ButtonUp(button);
}

// Tells whether any client still holds the pointer, by trying to grab it: the server refuses while
// another client has a grab, including the automatic one during a button press. A successful grab
// is given back at once. The window must be viewable, or the grab fails until the timeout.
bool XInputSession::PointerReleased(Window window, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    for (;;) {
        const int status =
            XGrabPointer(display_, window, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess) {
            XUngrabPointer(display_, CurrentTime);
            Sync();
            return true;
        }
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The two presses are two pauses apart, so pause_ has to stay well below half the program's
// double-click time.
void XInputSession::DoubleClick(Window window, int x, int y)
{
    MoveTo(window, x, y);
    ButtonDown(1);
    ButtonUp(1);
    ButtonDown(1);
    ButtonUp(1);
}

void XInputSession::Drag(Window window, int fromX, int fromY, int toX, int toY, int steps)
{
    MoveTo(window, fromX, fromY);
    ButtonDown(1);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the integer steps even and the last one exact: from 10
        // to 20 in 4 steps visits 12, 15, 17 and 20.
        MoveTo(window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        // A drag is watched by the program's own loop; give it motion at a
        // hand's pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    ButtonUp(1);
}

// Presses the modifiers, taps the key, then lets the modifiers go. Shift is added when the keysym
// sits only on the key's second level: on a US layout 'A' shares a key whose first level is 'a',
// so it is typed with Shift without the caller asking.
void XInputSession::Tap(unsigned long keysym, unsigned modifiers)
{
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    // Thrown before anything is pressed, so no modifier is left held down.
    if (!code)
        throw std::runtime_error("no key on this keyboard gives " + KeyName(keysym));
    // The level of the key that gives the keysym: level 1 wants Shift.
    if (XkbKeycodeToKeysym(display_, code, 0, 0) != keysym && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym)
        modifiers |= kShift;
    std::vector<KeyCode> held;
    if (modifiers & kControl)
        held.push_back(XKeysymToKeycode(display_, XK_Control_L));
    if (modifiers & kAlt)
        held.push_back(XKeysymToKeycode(display_, XK_Alt_L));
    if (modifiers & kShift)
        held.push_back(XKeysymToKeycode(display_, XK_Shift_L));
    for (KeyCode modifier : held) {
        XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
        Sync();
        Pace();
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    Sync();
    Pace();
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Sync();
    Pace();
    // Released in reverse order, as a hand would, so the first modifier pressed is the last one
    // up.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        Sync();
        Pace();
    }
}

// Characters are sent one by one, so when one cannot be typed, those before it have already
// reached the program.
void XInputSession::Type(const std::string& text)
{
    for (unsigned char c : text) {
        if (c == '\n')
            Tap(XK_Return);
        else if (c >= 0x20 && c < 0x7f)
            Tap(c); // printable ASCII keysyms are the characters' codes
        else
            throw std::runtime_error("cannot type character " + std::to_string(c));
    }
}

void XInputSession::RequestClose(Window window)
{
    SendCloseRequest(display_, window);
    Sync();
}

// Sync only ensures that the server has the request; a window manager may change or delay it, so
// read Geometry for the actual size.
void XInputSession::Resize(Window window, int width, int height)
{
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Sync();
}

// If the window later stops being viewable, focus falls back to the window under the pointer.
// Focusing a window that is not viewable is an X error, which the handler swallows, leaving focus
// where it was.
void XInputSession::Focus(Window window)
{
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    Sync();
}

// Checks that the program is still handling events: it is sent a _NET_WM_PING and must return the
// message to the root window.
bool XInputSession::Ping(Window window, std::chrono::milliseconds timeout)
{
    const Window root = DefaultRootWindow(display_);
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
    // The answer goes to the root window, to whoever listens there for
    // structure (Qt) or substructure (Wine) news.
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, root, &attributes);
    // XSelectInput replaces this client's whole mask, so the existing bits are kept here and
    // restored at the end.
    XSelectInput(display_, root, attributes.your_event_mask | StructureNotifyMask | SubstructureNotifyMask);
    // A fresh number for each ping keeps a late answer to an earlier one from being taken for this
    // one.
    const long stamp = ++ping_serial_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &event);
    Sync();
    const auto end = Clock::now() + timeout;
    bool answered = false;
    while (!answered && Clock::now() < end) {
        // Everything else that arrives for the root is news of other windows.
        while (!answered && XPending(display_)) {
            XEvent reply;
            XNextEvent(display_, &reply);
            answered = reply.type == ClientMessage && reply.xclient.window == root &&
                       reply.xclient.message_type == protocols && static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                       reply.xclient.data.l[1] == stamp;
        }
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XSelectInput(display_, root, attributes.your_event_mask);
    Sync();
    return answered;
}

// Runs copy, waits for some client to take the clipboard, then asks that owner for the text. An
// empty string means the owner delivered nothing; an empty optional means nobody took the
// clipboard, givingUp said to stop, or time ran out. The single deadline covers all phases,
// including the time copy itself takes.
std::optional<std::string> XInputSession::CopiedText(const std::function<void()>& copy,
                                                     std::chrono::milliseconds timeout,
                                                     const std::function<bool()>& givingUp)
{
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display_, "INCR", False);
    const Atom property = XInternAtom(display_, "QUILLOP_REAL_INPUT_CLIPBOARD", False);
    const auto end = Clock::now() + timeout;
    auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };

    // Told of every owner the selection gets from here on; an owner taking
    // it anew (as Qt does on each copy) is news too.
    const int ownerNews = fixes_event_ + XFixesSelectionNotify;
    XFixesSelectSelectionInput(display_, own_, clipboard, XFixesSetSelectionOwnerNotifyMask);
    Sync();
    XEvent news;
    // Drops news left from an earlier call, so that only a change after copy starts counts.
    while (XCheckTypedWindowEvent(display_, own_, ownerNews, &news)) {
    }
    copy();
    bool taken = false;
    while (!taken) {
        if (Clock::now() >= end || givingUp())
            break;
        if (XCheckTypedWindowEvent(display_, own_, ownerNews, &news))
            taken = reinterpret_cast<XFixesSelectionNotifyEvent&>(news).owner != None;
        else
            wait();
    }
    XFixesSelectSelectionInput(display_, own_, clipboard, 0);
    Sync();
    if (!taken)
        return std::nullopt;
    // An owner that has just taken the selection may refuse a first request
    // while it sets itself up: ask again until the time is up.
    while (Clock::now() < end) {
        // Clears any earlier reply, so what is read below comes from this request.
        XDeleteProperty(display_, own_, property);
        XConvertSelection(display_, clipboard, utf8, property, own_, CurrentTime);
        Sync();
        XEvent event;
        bool notified = false;
        while (!notified && Clock::now() < end) {
            if (XCheckTypedWindowEvent(display_, own_, SelectionNotify, &event))
                notified = true;
            else
                wait();
        }
        if (!notified)
            return std::nullopt;
        // None is how an owner refuses a conversion.
        if (event.xselection.property == None) {
            wait();
            continue;
        }
        // The owner's writing of the property was announced before its
        // notice; only what it writes after our read counts below.
        XEvent stale;
        // Without this, a large transfer's loop would take the announcement of the INCR marker for
        // its first piece, and reading the property just deleted would look like the end.
        while (XCheckTypedWindowEvent(display_, own_, PropertyNotify, &stale)) {
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The True deletes the property once read, which for an INCR reply is also the signal for
        // the owner to begin sending.
        XGetWindowProperty(display_, own_, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data);
        if (type != incr) {
            std::string text = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
            if (data)
                XFree(data);
            return text;
        }
        if (data)
            XFree(data);
        // Large contents come in pieces: each time we delete the property
        // the owner writes the next one; an empty piece ends it.
        std::string text;
        for (;;) {
            XEvent change;
            bool changed = false;
            // Our own deletions raise property events as well, so only a new value counts as a
            // piece.
            while (!changed && Clock::now() < end) {
                if (XCheckTypedWindowEvent(display_, own_, PropertyNotify, &change) &&
                    change.xproperty.atom == property && change.xproperty.state == PropertyNewValue)
                    changed = true;
                else
                    wait();
            }
            if (!changed)
                return std::nullopt;
            XGetWindowProperty(display_, own_, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                               &after, &data);
            Sync();
            const bool last = count == 0;
            if (data) {
                text.append(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
            if (last)
                return text;
        }
    }
    return std::nullopt;
}

// The area is in the window's own coordinates and must lie inside it; otherwise XGetImage fails
// and the result is empty. Parts covered by other windows may not show this window's contents.
std::optional<Image> XInputSession::Capture(Window window, Rect area)
{
    if (!Viewable(window))
        return std::nullopt;
    XImage* image = XGetImage(display_, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    Image result;
    result.width = area.width;
    result.height = area.height;
    result.pixels.reserve(static_cast<size_t>(area.width) * area.height);
    // Each channel is masked and shifted down to a byte: with a red mask of 0xff0000, pixel
    // 0x1234ab gives red 0x12. Values are not scaled, so exact colour comparisons rely on eight
    // bits per channel.
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            result.pixels.push_back({static_cast<std::uint8_t>((p & image->red_mask) >> rs),
                                     static_cast<std::uint8_t>((p & image->green_mask) >> gs),
                                     static_cast<std::uint8_t>((p & image->blue_mask) >> bs)});
        }
    XDestroyImage(image);
    return result;
}

std::optional<Image> XInputSession::Capture(Window window)
{
    const auto geometry = Geometry(window);
    if (!geometry)
        return std::nullopt;
    return Capture(window, {0, 0, geometry->width, geometry->height});
}

// Xlib has no name for some keysyms and returns null for them; the number stands in, so an error
// message can still be built.
std::string KeyName(unsigned long keysym)
{
    const char* name = XKeysymToString(keysym);
    return name ? name : "keysym " + std::to_string(keysym);
}

} // namespace real_input
