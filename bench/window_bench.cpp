// Starts a program on the X display and measures it as a person meets it:
// the time from exec to its window being mapped, and to the first paint of
// the whole window (the first moment its pixels are those it keeps, every
// control drawn); optionally, for each of N clicks at one point of the
// window, the time from the button's release until a watched area of the
// window shows a change; then it closes the window as a window manager
// would and reports the time from that close request until the process
// ended, and its peak memory. Works alike for the Qt build and for Wine's
// windows, which are X windows, with or without a window manager.
//   window_bench [--clicks N X,Y AX,AY,AW,AH] TITLE -- PROGRAM [ARGUMENTS...]
//   window_bench --inside OUTPUT -- PROGRAM [ARGUMENTS...]
// With --inside, the program is a client of a compositor nested in the X
// window titled OUTPUT (mutter --nested): its window's mapping is the
// first change of that window's pixels, its first whole paint the first
// frame of the output it then keeps, and it is asked to end with SIGTERM,
// which the programs measured here take as a close request.
// X,Y and the area are in the window's own pixels (its client area, where
// no window manager frames it). Prints one line:
//   MAP_MS PAINT_MS PEAK_RSS_KIB CLOSE_MS [CLICK_MS ...]
// and exits 0; 1 when the window did not appear or settle, a click showed
// nothing or the program did not end.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/linux/x11_windows.h"

#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The next event, or false when none came in time.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        timeval timeout{0, static_cast<suseconds_t>(std::min(left, 50.0) * 1000)};
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &timeout);
    }
    XNextEvent(display, &event);
    return true;
}

struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

// The area's pixels as the X server has them.
std::vector<char> Pixels(Display* display, Window window, const Area& area)
{
    XImage* image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
}

// The window's pixels, hashed: a frame is told from another by its hash.
size_t FrameHash(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const size_t hash = std::hash<std::string_view>()(
        std::string_view(image->data, static_cast<size_t>(image->bytes_per_line) * image->height));
    XDestroyImage(image);
    return hash;
}

// The time (since start) the window first showed the frame it then kept
// for half a second: its first whole paint. The window is read as fast as
// the X server answers, every frame hashed with its time; 0 when it did
// not settle within the deadline.
double FirstWholePaint(Display* display, Window window, Clock::time_point start, Clock::time_point deadline)
{
    struct Frame {
        double ms;
        size_t hash;
    };
    std::vector<Frame> frames;
    size_t firstOfRun = 0; // the first frame of the run of equal ones at the end
    while (Clock::now() < deadline) {
        const Frame frame{MillisecondsSince(start), FrameHash(display, window)};
        if (!frames.empty() && frame.hash != frames.back().hash)
            firstOfRun = frames.size();
        frames.push_back(frame);
        if (frame.hash != 0 && frame.ms - frames[firstOfRun].ms >= 500)
            return frames[firstOfRun].ms;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return 0;
}

bool ParsePair(const char* text, int& a, int& b) { return std::sscanf(text, "%d,%d", &a, &b) == 2; }

bool ParseArea(const char* text, Area& area)
{
    return std::sscanf(text, "%d,%d,%d,%d", &area.x, &area.y, &area.width, &area.height) == 4;
}

int Usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [--clicks N X,Y AX,AY,AW,AH] TITLE -- PROGRAM [ARGUMENTS...]\n"
                 "       %s --inside OUTPUT -- PROGRAM [ARGUMENTS...]\n",
                 self, self);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int clicks = 0, clickX = 0, clickY = 0;
    Area watched;
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--clicks") == 0) {
        if (i + 3 >= argc || (clicks = std::atoi(argv[i + 1])) <= 0 || !ParsePair(argv[i + 2], clickX, clickY) ||
            !ParseArea(argv[i + 3], watched))
            return Usage(argv[0]);
        i += 4;
    }
    bool inside = false;
    if (clicks == 0 && i < argc && std::strcmp(argv[i], "--inside") == 0) {
        inside = true;
        ++i;
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0)
        return Usage(argv[0]);
    const std::string title = argv[i];
    char** command = argv + i + 2;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // Top-level windows are mapped as children of the root where no window
    // manager reparents them: their MapNotify comes here.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    Window output = 0;
    size_t outputBefore = 0;
    if (inside) {
        output = FindViewableWindow(display, root, title);
        if (!output) {
            std::fprintf(stderr, "no window titled '%s' to draw in\n", title.c_str());
            return 1;
        }
        outputBefore = FrameHash(display, output);
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }

    // Until a mapped top-level window carries the title; a window may be
    // mapped first and named after. A window manager takes a new window off
    // the root into a frame of its own before it maps it: its mapping is
    // then reported to the window itself.
    Window window = 0;
    double mapMs = 0;
    const Clock::time_point deadline = start + std::chrono::seconds(60);
    XEvent event;
    while (inside && !window && Clock::now() < deadline) {
        if (FrameHash(display, output) != outputBefore) {
            window = output;
            mapMs = MillisecondsSince(start);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    while (!window && NextEvent(display, event, deadline)) {
        Window candidate = 0;
        if (event.type == ReparentNotify && event.xreparent.event == root) {
            XSelectInput(display, event.xreparent.window, PropertyChangeMask | StructureNotifyMask);
        } else if (event.type == MapNotify && (event.xmap.event == root || event.xmap.event == event.xmap.window)) {
            candidate = event.xmap.window;
            XSelectInput(display, candidate, PropertyChangeMask | StructureNotifyMask);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, event.xproperty.window, &attributes) &&
                attributes.map_state == IsViewable)
                candidate = event.xproperty.window;
        }
        if (candidate && WindowTitle(display, candidate) == title) {
            window = candidate;
            mapMs = MillisecondsSince(start);
        }
    }
    int status = 0;
    if (!window) {
        std::fprintf(stderr, "no window titled '%s' was mapped\n", title.c_str());
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return 1;
    }

    const double paintMs = FirstWholePaint(display, window, start, start + std::chrono::seconds(60));
    if (paintMs == 0)
        std::fprintf(stderr, "the window's pixels did not settle within 60 s\n");

    std::vector<double> clickMs;
    bool clicked = true;
    if (clicks > 0) {
        int left = 0, top = 0;
        Window child;
        XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
        // Drawn and still (above) before the first click.
        std::vector<char> before;
        XTestFakeMotionEvent(display, -1, left + clickX, top + clickY, CurrentTime);
        for (int n = 0; n < clicks && clicked; ++n) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XSync(display, False);
            // The press paints the button; what the click does comes on release.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            before = Pixels(display, window, watched);
            const Clock::time_point released = Clock::now();
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            clicked = false;
            while (MillisecondsSince(released) < 5000)
                if (Pixels(display, window, watched) != before) {
                    clickMs.push_back(MillisecondsSince(released));
                    clicked = true;
                    break;
                }
            // Let the program finish painting before the next press.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        if (!clicked)
            std::fprintf(stderr, "click %zu showed no change in the watched area\n", clickMs.size() + 1);
    }

    // The close request a window manager sends, then the program's end.
    if (inside) {
        kill(pid, SIGTERM);
    } else {
        SendCloseRequest(display, window);
        XFlush(display);
    }
    const Clock::time_point closed = Clock::now();
    rusage usage{};
    bool ended = false;
    double closeMs = 0;
    while (!ended && MillisecondsSince(closed) < 10000) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            closeMs = MillisecondsSince(closed);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (!ended) {
        std::fprintf(stderr, "the program did not end after the close request\n");
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    std::printf("%.1f %.1f %ld %.1f", mapMs, paintMs, usage.ru_maxrss, closeMs);
    for (const double ms : clickMs)
        std::printf(" %.2f", ms);
    std::printf("\n");
    XCloseDisplay(display);
    return ended && clicked && paintMs > 0 ? 0 : 1;
}
