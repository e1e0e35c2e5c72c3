/*
 * Finds another program's window by its exact title and can ask it to close. The wait repeats a
 * recursive search down from the root window until a title matches or time runs out; the probe
 * entry point opens the display, waits, and ends the process on failure. Nothing is cached between
 * searches, so each one sees the current window tree.
 */
#include "tests/linux/x11_windows.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

std::string WindowTitle(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 4096 bytes of title are read. An absent property
    // leaves data null and falls through to WM_NAME.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

Window FindViewableWindow(Display* display, Window parent, const std::string& wanted)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children bottom to top, hence the countdown: a count of 3 visits 2, 1, 0,
    // and a count of 0 visits none.
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        // Skipping an unviewable child skips its subtree too, since nothing below an unmapped
        // window can be viewable.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (WindowTitle(display, children[i]) == wanted)
            found = children[i];
        else
            found = FindViewableWindow(display, children[i], wanted);
    }
    if (children)
        XFree(children);
    return found;
}

void SendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
}

Window WaitForViewableWindow(Display* display, const std::string& wanted, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Searching before checking the deadline gives even a zero timeout one full search.
        if (const Window window = FindViewableWindow(display, DefaultRootWindow(display), wanted))
            return window;
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::pair<Display*, Window> WindowTitledOrExit(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        std::exit(2);
    }
    const Window window = WaitForViewableWindow(display, title, std::chrono::seconds(20));
    if (!window) {
        std::fprintf(stderr, "no mapped window titled '%s' appeared within 20 s\n", title.c_str());
        std::exit(1);
    }
    // The display stays open, and the caller takes it over.
    return {display, window};
}
