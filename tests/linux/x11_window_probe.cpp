// Finds a program's mapped top-level window by its title on the X display,
// prints its size and position on the screen, and can ask it to close as a window manager would.
//   x11_window_probe TITLE [--close]
// Exits 0 when found (and asked to close), 1 when no such window appeared
// within 20 seconds.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tests/linux/x11_windows.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TITLE [--close]\n", argv[0]);
        return 2;
    }
    const auto [display, window] = WindowTitledOrExit(argv[1]);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%dx%d+%d+%d\n", attributes.width, attributes.height, x, y);
    if (argc > 2 && std::strcmp(argv[2], "--close") == 0) {
        SendCloseRequest(display, window);
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}
