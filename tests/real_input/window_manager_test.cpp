// The real program, native or Windows, under a real window manager (icewm,
// with its task bar; openbox; xfwm4, Xfce's), used as a person uses it
// there: the first click where a button is drawn, the task bar's entries,
// minimising and bringing the window back from the task bar, maximising,
// narrowing and widening it, and the keys people use by habit in a memo.
//   window_manager_test --program=build/linux/ui/quillop [--window-manager=icewm|openbox|xfwm4]
//   window_manager_test --program=build/win32/ui/Quillop.exe   (under Wine)
//   ... --small-screen   a 1024x600 screen with a 27-pixel panel along its
//                        bottom, as on a small laptop's Xfce desktop
// The X server and the window manager are the suite's own; under Wine the
// windows are managed ones, as on a Linux desktop.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "person.h"
#include "window_texts.h"
#include "tests/linux/x11_windows.h"

namespace real_input {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A property of 32-bit items (windows, atoms, numbers).
std::vector<Window> WindowList(Display* d, Window window, const char* name)
{
    std::vector<Window> list;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        list.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return list;
}

// The window managers the suite runs under, each with a settings folder of
// its own so the person's own settings play no part.
struct WindowManagerKind {
    const char* name;
    std::vector<std::string> command;
    const char* settingsVariable; // names the settings folder
    bool taskBar;                 // takes a part of the screen off the work area
};
const WindowManagerKind kWindowManagers[] = {
    {"icewm", {"icewm"}, "ICEWM_PRIVCFG", true},
    {"openbox", {"openbox"}, "XDG_CONFIG_HOME", false},
    // Without a compositor, as Xfce's own default has it on a plain X server.
    {"xfwm4", {"xfwm4", "--compositor=off"}, "XDG_CONFIG_HOME", false},
};

const WindowManagerKind* WindowManagerNamed(const std::string& name)
{
    for (const WindowManagerKind& kind : kWindowManagers)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// A window manager on the suite's display. It dies with this process.
class WindowManager {
public:
    WindowManager(const WindowManagerKind& kind, const std::string& display, const std::string& settings)
    {
        std::filesystem::create_directories(settings);
        pid_ = Spawn(kind.command, ChildEnvironment({{"DISPLAY", display}, {kind.settingsVariable, settings}}),
                     settings + "/" + kind.name + ".log");
        XInputSession x(display);
        // Running, and with its task bar up: a window placed before then
        // would be centred on the whole screen.
        if (!PollUntil(20s, [&] { return Running(x) && (!kind.taskBar || WorkAreaReduced(x)); })) {
            Stop();
            throw std::runtime_error(std::string(kind.name) + " did not take over the display " + display +
                                     " within 20 s (is the " + kind.name + " package installed?)");
        }
    }
    ~WindowManager() { Stop(); }

private:
    // A manager that follows the desktop conventions names itself on the
    // root window once it manages the screen.
    static bool Running(XInputSession& x)
    {
        Display* d = x.Connection();
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &after, &data) == Success &&
                           data && count == 1;
        if (data)
            XFree(data);
        return found;
    }

    static bool WorkAreaReduced(XInputSession& x)
    {
        Display* d = x.Connection();
        const auto area = WindowList(d, DefaultRootWindow(d), "_NET_WORKAREA");
        return area.size() >= 4 && static_cast<int>(area[3]) < DisplayHeight(d, DefaultScreen(d));
    }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
};

std::unique_ptr<WindowManager> g_window_manager;


// Under Wine, the suite's session makes its windows unmanaged, as on a bare
// X server; here they are to be managed, as on a desktop. And focused by
// the window manager: by default each Wine window sets its focus itself
// when the manager offers it (WM_TAKE_FOCUS), and icewm 3.3 stamps that
// offer with a time before its own last focus change, so the X server
// drops the window's request at random (a plain Xlib window doing the
// same gets the focus from about half of its clicks). Wine's UseTakeFocus
// setting off, the manager gives the focus itself, as it does to Qt.
void LetWineWindowsBeManaged()
{
    Suite& suite = Suite::Get();
    if (!suite.Windows())
        return;
    // Fails when it is not set: nothing to undo then.
    suite.EditWineRegistry({"delete", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/f"});
    if (const int status = suite.EditWineRegistry(
            {"add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "UseTakeFocus", "/t", "REG_SZ", "/d", "N", "/f"}))
        throw std::runtime_error("could not set Wine's UseTakeFocus (reg.exe ended with " + std::to_string(status) +
                                 "); log: " + suite.Work() + "/wine.log");
}

bool HasState(Display* d, Window window, const char* state)
{
    const auto states = WindowList(d, window, "_NET_WM_STATE");
    return std::count(states.begin(), states.end(), XInternAtom(d, state, False)) > 0;
}

// ICCCM's WM_STATE, which the window manager keeps on each window it
// manages: NormalState (1) or IconicState (3); -1 when there is none.
long WmState(Display* d, Window window)
{
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(d, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after, &data) ==
            Success &&
        data && count >= 1)
        state = static_cast<long>(reinterpret_cast<const unsigned long*>(data)[0]);
    if (data)
        XFree(data);
    return state;
}

// A panel along the bottom of the screen, as xfce4-panel or tint2 is: a
// dock window that reserves its height from the work area. It lives as
// long as its connection to the X server.
class Panel {
public:
    Panel(const std::string& display, int height) : x_(display)
    {
        Display* d = x_.Connection();
        const int screen = DefaultScreen(d), width = DisplayWidth(d, screen), bottom = DisplayHeight(d, screen);
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, bottom - height, width, height, 0, 0,
                                             0x3c3c3c);
        const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dock), 1);
        // Bottom: `height` pixels, from x 0 to the right edge.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
        // And the older form, its first four numbers, for managers that read only that.
        const std::pair<const char*, int> struts[] = {{"_NET_WM_STRUT_PARTIAL", 12}, {"_NET_WM_STRUT", 4}};
        for (const auto& [name, count] : struts)
            XChangeProperty(d, w, XInternAtom(d, name, False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(strut), count);
        XMapWindow(d, w);
        XSync(d, False);
        auto mapped = Clock::now();
        // A manager that names itself on the root window before it takes
        // over the windows already there (openbox) may miss one mapped just
        // then: mapped again, it is asked to manage it.
        const auto reserved = [&] {
            const auto area = WindowList(d, DefaultRootWindow(d), "_NET_WORKAREA");
            if (area.size() >= 4 && static_cast<int>(area[1] + area[3]) <= bottom - height)
                return true;
            if (WmState(d, w) == -1 && Clock::now() - mapped > 1s) {
                XUnmapWindow(d, w);
                XMapWindow(d, w);
                XSync(d, False);
                mapped = Clock::now();
            }
            return false;
        };
        if (!PollUntil(20s, reserved)) {
            const auto area = WindowList(d, DefaultRootWindow(d), "_NET_WORKAREA");
            throw std::runtime_error("the window manager did not take the panel's " + std::to_string(height) +
                                     " pixels off the work area within 20 s (its height is " +
                                     (area.size() >= 4 ? std::to_string(area[3]) : std::string("unset")) + ")");
        }
    }

private:
    XInputSession x_;
};

std::unique_ptr<Panel> g_panel;

// A request to the window manager about a window, as a task bar or a pager
// sends it (source 2).
void AskWindowManager(Display* d, Window window, const char* message, long a, long b = 0, long c = 0)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = 2;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(d, False);
}

bool FocusIsIn(Display* d, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    for (Window w = focus; w && w != PointerRoot;) {
        if (w == window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        w = parent;
    }
    return false;
}

class UnderAWindowManager : public testing::Test {
protected:
    Display* X() { return person.X().Connection(); }
    Window W() { return person.MainWindow(); }

    // Mapped is not yet managed: under load icewm may take the window over
    // a moment later, and a request sent to it before then (maximise, the
    // keyboard focus) would be lost. The manager marks what it manages
    // with WM_STATE.
    void SetUp() override
    {
        ASSERT_TRUE(person.WaitForWindow());
        ASSERT_TRUE(PollUntil(10s, [&] { return WmState(X(), W()) == NormalState; }))
            << "the window manager did not take the window over within 10 s (WM_STATE " << WmState(X(), W()) << ")";
        person.WaitUntilSettled();
    }

    // The window as the window manager frames it, and the work area.
    struct Framed {
        int left = 0, right = 0, top = 0, bottom = 0; // the frame's sides
        Rect client, outer, area;
    };
    testing::AssertionResult ReadFrame(Framed& framed)
    {
        Display* d = X();
        const auto frame = WindowList(d, W(), "_NET_FRAME_EXTENTS"); // left, right, top, bottom
        const auto area = WindowList(d, DefaultRootWindow(d), "_NET_WORKAREA");
        if (frame.size() != 4)
            return testing::AssertionFailure() << "the window manager set no _NET_FRAME_EXTENTS";
        if (area.size() < 4)
            return testing::AssertionFailure() << "the window manager set no _NET_WORKAREA";
        framed.left = static_cast<int>(frame[0]);
        framed.right = static_cast<int>(frame[1]);
        framed.top = static_cast<int>(frame[2]);
        framed.bottom = static_cast<int>(frame[3]);
        framed.client = person.X().Geometry(W()).value_or(Rect{});
        framed.outer = {framed.client.x - framed.left, framed.client.y - framed.top,
                        framed.client.width + framed.left + framed.right,
                        framed.client.height + framed.top + framed.bottom};
        framed.area = {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                       static_cast<int>(area[3])};
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Memo1Is(const std::string& wanted)
    {
        std::string text;
        if (auto read = person.ReadMemo(1, text); !read)
            return read;
        if (text == wanted)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "Memo1 holds:\n" << Visible(text) << "\nwanted:\n" << Visible(wanted);
    }

    // Minimised through the window manager, as its title bar button or
    // `xdotool windowminimize` does, then activated as a click on its task
    // bar entry or `xdotool windowactivate` does.
    testing::AssertionResult MinimiseAndActivate()
    {
        XIconifyWindow(X(), W(), DefaultScreen(X()));
        XSync(X(), False);
        if (!PollUntil(10s, [&] { return WmState(X(), W()) == IconicState && !person.X().Viewable(W()); }))
            return testing::AssertionFailure() << "the window was not minimised within 10 s (WM_STATE "
                                               << WmState(X(), W()) << ", viewable "
                                               << person.X().Viewable(W()) << ")";
        AskWindowManager(X(), W(), "_NET_ACTIVE_WINDOW", 2, CurrentTime);
        if (!PollUntil(10s, [&] { return person.X().Viewable(W()) && FocusIsIn(X(), W()); }))
            return testing::AssertionFailure() << "activated from the task bar, the window did not come back with "
                                               << "the keyboard focus within 10 s (viewable "
                                               << person.X().Viewable(W()) << ", WM_STATE " << WmState(X(), W())
                                               << ")";
        person.WaitUntilSettled();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Maximise(bool on)
    {
        AskWindowManager(X(), W(), "_NET_WM_STATE", on ? 1 : 0,
                         static_cast<long>(XInternAtom(X(), "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                         static_cast<long>(XInternAtom(X(), "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
        const int screenWidth = DisplayWidth(X(), DefaultScreen(X()));
        if (!PollUntil(10s, [&] {
                const auto g = person.X().Geometry(W());
                return g && (g->width > screenWidth - 40) == on;
            }))
            return testing::AssertionFailure() << "the window was not " << (on ? "maximised" : "restored")
                                               << " within 10 s";
        person.WaitUntilSettled();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult ResizeTo(int width, int height)
    {
        person.X().Resize(W(), width, height);
        if (!PollUntil(10s, [&] {
                const auto g = person.X().Geometry(W());
                return g && g->width == width && g->height == height;
            })) {
            const auto g = person.X().Geometry(W()).value_or(Rect{});
            return testing::AssertionFailure() << "the window manager did not make the window " << width << "x"
                                               << height << " within 10 s; it is " << g.width << "x" << g.height;
        }
        person.WaitUntilSettled();
        return testing::AssertionSuccess();
    }

    // The strip's blue text in the bottom rows of the client area.
    std::optional<Rect> StripText()
    {
        const Rect client = person.ClientArea();
        const int rows = std::min(60, client.height);
        const auto image = person.X().Capture(W(), {client.x, client.y + client.height - rows, client.width, rows});
        if (!image || image->Count(kStripBlue) < 300)
            return std::nullopt;
        Rect text = image->BoundsOf(kStripBlue);
        text.x += client.x;
        return text;
    }

    // The strip's text is drawn once, as wide as at the start, centred in
    // the client area.
    testing::AssertionResult StripCentred(int startWidth)
    {
        const auto text = StripText();
        if (!text)
            return testing::AssertionFailure() << "the strip's blue text is not on screen";
        const Rect client = person.ClientArea();
        const int offCentre = (text->x - client.x) + text->width / 2 - client.width / 2;
        if (std::abs(text->width - startWidth) <= 2 && std::abs(offCentre) <= 2)
            return testing::AssertionSuccess();
        person.SaveShot("strip-not-centred");
        return testing::AssertionFailure() << "the strip's blue text spans " << text->width << " pixels (" << startWidth
                                           << " at the start) and its middle is " << offCentre
                                           << " pixels off the middle of the " << client.width
                                           << " pixel wide client area: it was not repainted";
    }

    Person person;
};

TEST_F(UnderAWindowManager, FirstClickOnButton1AnswersThePuzzle)
{
    ASSERT_TRUE(person.Do("click:Button1"));
    EXPECT_TRUE(Memo1Is(kFirstPuzzle + kTemperatures));
    EXPECT_TRUE(person.CloseCleanly());
}

// The window manager's frame and the client area together have the stored
// outer size, centred in the work area (the screen less the task bar).
TEST_F(UnderAWindowManager, TheFramedWindowHasItsStoredSizeCentred)
{
    if (Suite::Get().Windows())
        GTEST_SKIP() << "Wine sizes a window by the frame it draws itself, not by the window manager's";
    person.WaitUntilSettled();
    Framed framed;
    ASSERT_TRUE(ReadFrame(framed));
    const Rect outer = framed.outer, area = framed.area;
    const int left = area.x + (area.width - outer.width) / 2;
    const int top = area.y + (area.height - outer.height) / 2;
    EXPECT_TRUE(outer.width == 892 && outer.height == 594 && std::abs(outer.x - left) <= 1 &&
                std::abs(outer.y - top) <= 1)
        << "framed, the window is " << outer.width << "x" << outer.height << "+" << outer.x << "+" << outer.y
        << ", not 892x594+" << left << "+" << top;
    EXPECT_TRUE(person.CloseCleanly());
}

// Wine's own frame around a window at 96 dpi, by which it fits the window
// into the work area: a 19-pixel caption over a 4-pixel sizing border.
constexpr int kWineBorder = 4, kWineTop = 19 + kWineBorder;

// The whole frame, as the window manager draws it, lies in the work area:
// the title bar where it can be dragged, the bottom edge off the panel.
// Under Wine, a window manager's frame may be taller than Wine's by pixels
// Wine never learns of where the manager does not move the window (icewm's
// caption, xfwm4's bottom border): those may lie beyond the edge.
TEST_F(UnderAWindowManager, TheWholeFrameLiesInTheWorkArea)
{
    person.WaitUntilSettled();
    Framed framed;
    ASSERT_TRUE(ReadFrame(framed));
    const Rect client = framed.client, outer = framed.outer;
    const int left = framed.left, right = framed.right, top = framed.top, bottom = framed.bottom;
    int topAllowed = 0, bottomAllowed = 0;
    if (Suite::Get().Windows()) {
        // Wine's sides, as wide as the stored outer width leaves them.
        ASSERT_EQ(892 - client.width, 2 * kWineBorder)
            << "the client area is " << client.width << " wide: Wine's frame is not the one this test knows";
        topAllowed = std::max(0, top - kWineTop);
        bottomAllowed = std::max(0, bottom - kWineBorder);
    }
    const int areaLeft = framed.area.x, areaTop = framed.area.y;
    const int areaRight = areaLeft + framed.area.width, areaBottom = areaTop + framed.area.height;
    const int above = areaTop - outer.y, below = outer.y + outer.height - areaBottom;
    EXPECT_TRUE(outer.x >= areaLeft && outer.x + outer.width <= areaRight && above <= topAllowed &&
                below <= bottomAllowed)
        << "framed (" << left << ", " << right << ", " << top << ", " << bottom << "), the window is " << outer.width
        << "x" << outer.height << "+" << outer.x << "+" << outer.y << " in the work area " << framed.area.width
        << "x" << framed.area.height << "+" << areaLeft << "+" << areaTop << ": " << above << " pixels above it (" << topAllowed
        << " allowed), " << below << " below it (" << bottomAllowed << " allowed)";
    EXPECT_TRUE(person.CloseCleanly());
}

TEST_F(UnderAWindowManager, TheTaskBarListsTheWindowOnce)
{
    // What the task bar shows: the managed windows less those that ask to
    // be left off it.
    std::vector<Window> entries;
    Display* d = X();
    const auto listed = [&] {
        entries.clear();
        for (Window w : WindowList(d, DefaultRootWindow(d), "_NET_CLIENT_LIST"))
            if (!HasState(d, w, "_NET_WM_STATE_SKIP_TASKBAR"))
                entries.push_back(w);
        return entries.size() == 1 && entries.front() == W();
    };
    const bool once = PollUntil(5s, listed);
    std::ostringstream titles;
    for (Window w : entries)
        titles << " \"" << WindowTitle(d, w) << "\"" << (w == W() ? " (the window)" : "");
    EXPECT_TRUE(once) << "the task bar lists " << entries.size() << " window(s):" << titles.str()
                      << "; wanted the window titled " << kWindowTitle << " alone";
    EXPECT_FALSE(HasState(d, W(), "_NET_WM_STATE_DEMANDS_ATTENTION")) << "the window asks for attention at start";
    EXPECT_TRUE(person.CloseCleanly());
}

TEST_F(UnderAWindowManager, MinimisedAndRestoredFromTheTaskBarItHasTheFocus)
{
    ASSERT_TRUE(MinimiseAndActivate());
    EXPECT_FALSE(HasState(X(), W(), "_NET_WM_STATE_DEMANDS_ATTENTION")) << "the window asks for attention";
    ASSERT_TRUE(person.Do("Return"));
    EXPECT_TRUE(Memo1Is(kFirstPuzzle + kTemperatures)) << "Return did not reach Button1";
    EXPECT_TRUE(person.CloseCleanly());
}

TEST_F(UnderAWindowManager, AfterMinimisingAMaximiseToggleRestoresItsSize)
{
    const Rect start = person.X().Geometry(W()).value_or(Rect{});
    ASSERT_TRUE(MinimiseAndActivate());
    ASSERT_TRUE(Maximise(true));
    ASSERT_TRUE(Maximise(false));
    const bool restored = PollUntil(5s, [&] {
        const auto g = person.X().Geometry(W());
        return g && g->width == start.width && g->height == start.height;
    });
    const Rect now = person.X().Geometry(W()).value_or(Rect{});
    EXPECT_TRUE(restored) << "restored from maximised, the window is " << now.width << "x" << now.height << ", not "
                          << start.width << "x" << start.height << " as before";
    EXPECT_TRUE(person.CloseCleanly());
}

TEST_F(UnderAWindowManager, MaximisingRepaintsTheStripCentred)
{
    person.WaitUntilSettled();
    const auto start = StripText();
    ASSERT_TRUE(start) << "the strip's blue text is not on screen at the start";
    ASSERT_TRUE(Maximise(true));
    EXPECT_TRUE(StripCentred(start->width));
    EXPECT_TRUE(person.CloseCleanly());
}

TEST_F(UnderAWindowManager, WideningANarrowedWindowRepaintsTheStripCentred)
{
    person.WaitUntilSettled();
    const auto start = StripText();
    ASSERT_TRUE(start) << "the strip's blue text is not on screen at the start";
    const Rect g = person.X().Geometry(W()).value_or(Rect{});
    ASSERT_TRUE(ResizeTo(g.width - 150, g.height));
    ASSERT_TRUE(ResizeTo(g.width + 300, g.height));
    EXPECT_TRUE(StripCentred(start->width));
    EXPECT_TRUE(person.CloseCleanly());
}

// Narrower than its caption, the strip shows one line of it, ended with an
// ellipsis, across the client area's width: not a first line, centred,
// above a second one that the strip's height cuts off.
TEST_F(UnderAWindowManager, NarrowedTheStripKeepsItsCaptionOnOneLine)
{
    person.WaitUntilSettled();
    const auto start = StripText();
    ASSERT_TRUE(start) << "the strip's blue text is not on screen at the start";
    const Rect g = person.X().Geometry(W()).value_or(Rect{});
    ASSERT_TRUE(ResizeTo(320, g.height));
    const auto text = StripText();
    ASSERT_TRUE(text) << "the strip's blue text is not on screen at a width of 320";
    const Rect client = person.ClientArea();
    const bool oneLine = text->height <= start->height + 1 && text->width >= client.width - 30;
    if (!oneLine)
        person.SaveShot("strip-not-one-line");
    EXPECT_TRUE(oneLine) << "in a client area " << client.width << " wide the strip's blue text is " << text->width
                         << "x" << text->height << " (" << start->width << "x" << start->height
                         << " on one line at the start)";
    EXPECT_TRUE(person.CloseCleanly());
}

// Keys people use by habit in a text box, on both builds.
struct HabitCase {
    const char* name;
    const char* steps;
    std::string memo1; // what Memo1 then holds
};

void PrintTo(const HabitCase& c, std::ostream* os) { *os << c.name; }

class Habit : public UnderAWindowManager, public testing::WithParamInterface<HabitCase> {};

TEST_P(Habit, Works)
{
    ASSERT_TRUE(person.Do(GetParam().steps));
    EXPECT_TRUE(Memo1Is(GetParam().memo1));
    EXPECT_TRUE(person.CloseCleanly());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Habit,
    testing::Values(
        // Ctrl+A selects the whole text, which typing then replaces.
        HabitCase{"CtrlASelectsAllInAMemo", "click:Memo1 Ctrl+a 'x'", "x"},
        // Shift+F10 opens the memo's context menu, as the Menu key does.
        HabitCase{"ShiftF10OpensAMemosContextMenu", "click:Memo1 Shift+F10 popup Escape no-popup", kFirstPuzzle}),
    [](const testing::TestParamInfo<HabitCase>& info) { return std::string(info.param.name); });

// A memo's selection shows while the memo has the focus and is hidden once
// the focus has gone: one selection is seen at a time.
TEST_F(UnderAWindowManager, AMemoHidesItsSelectionWhenItLosesTheFocus)
{
    const auto memo1 = person.PointIn("Memo1");
    ASSERT_TRUE(memo1);
    ASSERT_TRUE(person.Do("click:Memo1 Ctrl+Home"));
    person.WaitUntilSettled();
    // The first line of Memo1, where the selection will show.
    const Rect client = person.ClientArea();
    const Rect line{client.x + memo1->first - 250, memo1->second - 50, 500, 30};
    const auto unselected = person.X().Capture(W(), line);
    // Its left part, which the context menu, opened at the caret at the
    // line's end, leaves uncovered.
    const Rect left{line.x, line.y, 200, line.height};
    ASSERT_TRUE(person.Do("Shift+End"));
    person.WaitUntilSettled();
    const auto selected = person.X().Capture(W(), line);
    const auto selectedLeft = person.X().Capture(W(), left);
    ASSERT_TRUE(person.Do("Shift+F10 popup"));
    person.WaitUntilSettled();
    const auto underTheMenu = person.X().Capture(W(), left);
    ASSERT_TRUE(person.Do("Escape no-popup Tab"));
    person.WaitUntilSettled();
    const auto unfocused = person.X().Capture(W(), line);
    ASSERT_TRUE(unselected && selected && selectedLeft && underTheMenu && unfocused);
    const auto differing = [](const Image& a, const Image& b) {
        int count = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            count += a.pixels[i] == b.pixels[i] ? 0 : 1;
        return count;
    };
    EXPECT_GT(differing(*unselected, *selected), 2000) << "Shift+End showed no selection in Memo1";
    // Copy or Cut from the context menu acts on what the person sees selected.
    EXPECT_LT(differing(*selectedLeft, *underTheMenu), 100) << "Memo1 hid its selection while its context menu was open";
    // A caret's worth of pixels may differ, not a selection's.
    EXPECT_LT(differing(*unselected, *unfocused), 100) << "Memo1 still shows its selection after Tab left it";
    EXPECT_TRUE(person.CloseCleanly());
}

} // namespace
} // namespace real_input

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const bool listing = GTEST_FLAG_GET(list_tests);
    // Ours, taken off before the suite reads the rest.
    const real_input::WindowManagerKind* manager = real_input::WindowManagerNamed("icewm");
    bool smallScreen = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--small-screen") {
            smallScreen = true;
        } else if (arg.rfind("--window-manager=", 0) == 0) {
            manager = real_input::WindowManagerNamed(arg.substr(17));
            if (!manager) {
                std::fprintf(stderr, "window_manager_test: no window manager '%s' (icewm, openbox, xfwm4)\n",
                             arg.substr(17).c_str());
                return 2;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    const auto build =
        real_input::BuildFromCommandLine(argc, argv, "window_manager_test", "window_manager_wine", listing);
    if (!build)
        return 2;
    if (listing)
        return RUN_ALL_TESTS();
    real_input::Suite::Configure(*build);
    int result = 1;
    try {
        real_input::Suite& suite = real_input::Suite::Get();
        if (smallScreen)
            suite.SetScreenSize("1024x600");
        std::printf("window_manager_test: under %s%s\n", manager->name, smallScreen ? ", on a small screen" : "");
        real_input::g_window_manager = std::make_unique<real_input::WindowManager>(
            *manager, suite.DisplayFor(96), suite.Work() + "/" + manager->name);
        if (smallScreen)
            real_input::g_panel = std::make_unique<real_input::Panel>(suite.DisplayFor(96), 27);
        // The Wine session, on the display the manager takes: after the
        // manager and its panels, as on a desktop, since Wine reads the work
        // area once, when its session starts.
        suite.PrepareResolution(96);
        real_input::LetWineWindowsBeManaged();
        result = RUN_ALL_TESTS();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_manager_test: %s\n", error.what());
    }
    real_input::g_panel.reset();
    real_input::g_window_manager.reset();
    real_input::Suite::Shutdown();
    return result;
}
