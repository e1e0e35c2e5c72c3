// Reads the colours a program's window shows on the X display, found by its
// title:
//   window_colors [--screen] TITLE X,Y|X,Y,W,H...
// prints one line per place, in the window's own pixels: a point's colour,
// or an area's darkest and lightest colour (by luma), as #rrggbb. With
// --screen the places are still counted from the window's top left but
// read off the screen, so that they may lie in the window manager's frame
// around it (a negative Y is above the window). Exits 0 once read, 1 when
// no such window appeared within 20 seconds, 2 on misuse.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/linux/x11_windows.h"

namespace {

struct Rgb {
    unsigned red, green, blue;
    unsigned Luma() const { return 299 * red + 587 * green + 114 * blue; }
};

Rgb PixelAt(XImage* image, int x, int y)
{
    const unsigned long pixel = XGetPixel(image, x, y);
    return {static_cast<unsigned>((pixel >> 16) & 0xff), static_cast<unsigned>((pixel >> 8) & 0xff),
            static_cast<unsigned>(pixel & 0xff)};
}

void Print(const Rgb& c) { std::printf("#%02x%02x%02x", c.red, c.green, c.blue); }

} // namespace

int main(int argc, char** argv)
{
    const bool onScreen = argc > 1 && std::string(argv[1]) == "--screen";
    const int first = onScreen ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--screen] TITLE X,Y|X,Y,W,H...\n", argv[0]);
        return 2;
    }
    const auto [display, window] = WindowTitledOrExit(argv[first]);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    // What is read: the window itself, or the whole screen with the
    // window's origin where it lies on it.
    Window source = window;
    int originX = 0, originY = 0;
    if (onScreen) {
        Window child;
        source = DefaultRootWindow(display);
        XTranslateCoordinates(display, window, source, 0, 0, &originX, &originY, &child);
        XGetWindowAttributes(display, source, &attributes);
    }
    XImage* image = XGetImage(display, source, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "cannot read the window's pixels\n");
        return 1;
    }
    int status = 0;
    for (int i = first + 1; i < argc; ++i) {
        int x = 0, y = 0, width = 1, height = 1;
        const int fields = std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &width, &height);
        x += originX;
        y += originY;
        if ((fields != 2 && fields != 4) || x < 0 || y < 0 || width < 1 || height < 1 ||
            x + width > attributes.width || y + height > attributes.height) {
            std::fprintf(stderr, "'%s' is not a place inside the %dx%d %s\n", argv[i], attributes.width,
                         attributes.height, onScreen ? "screen" : "window");
            status = 2;
            break;
        }
        Rgb darkest = PixelAt(image, x, y), lightest = darkest;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) {
                const Rgb c = PixelAt(image, column, row);
                if (c.Luma() < darkest.Luma())
                    darkest = c;
                if (c.Luma() > lightest.Luma())
                    lightest = c;
            }
        Print(darkest);
        if (fields == 4) {
            std::printf(" ");
            Print(lightest);
        }
        std::printf("\n");
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return status;
}
