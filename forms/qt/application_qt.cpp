#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDirIterator>
#include <QIcon>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "forms/qt/color_scheme_qt.h"
#include "forms/qt/fatal_conditions_qt.h"
#include "forms/qt/session_bus_probe.h"
#include "forms/qt/qt_native.h"
#include "forms/qt/wayland_buffers_qt.h"

QFont ToQFont(const TFont& font)
{
    QFont f(QString::fromStdString(font.Name));
    if (font.Height < 0) {
        f.setPixelSize(-font.Height);
    } else {
        // A positive height is the cell height: scale the em size to fit it.
        QFont probe = f;
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Height * 100 / (m.ascent() + m.descent())))));
    }
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}

QColor ToQColor(TColor color)
{
    if (!IsSystemColor(color)) {
        const TRgb rgb = ColorToRgb(color);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    const QPalette palette = QApplication::palette();
    switch (SystemColorIndex(color)) {
    case 5: return palette.color(QPalette::Base);        // window
    case 8: return palette.color(QPalette::Text);        // window text
    case 15: return palette.color(QPalette::Window);     // button face
    case 18: return palette.color(QPalette::ButtonText); // button text
    default: return palette.color(QPalette::Window);
    }
}

namespace {

// Every event Qt delivers passes through notify: the one place where an
// exception from a handler can be stopped before it reaches Qt's event
// loop, which does not support exceptions (QCoreApplication::notify docs).
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        CallFromWindowSystem(nullptr, [&] {
            // Out of memory the program cannot go on, nor show a message box.
            try {
                handled = QApplication::notify(receiver, event);
            } catch (const std::bad_alloc&) {
                fatal_conditions::OutOfMemory();
            }
        });
        return handled;
    }
};

// True while the event loop runs: before it, the program has shown nothing
// the user can have changed; after it, it is ending.
std::atomic<bool> eventLoopRunning{false};

// A request to end from outside (the session ending, kill, Ctrl+C in a
// terminal) closes the main window as its close button does, so the
// program ends the way it always does, with exit status 0. Before the
// event loop runs there is nothing to close, and nothing to keep: the
// program ends at once, with 0 too. The signal handler only writes a byte;
// the event loop does the rest.
class EndRequests {
public:
    // From the program's first moment.
    static void Catch()
    {
        // Non-blocking: a burst of signals fills the socket, and the handler
        // then drops its byte instead of blocking the program in itself.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
            return;
        struct sigaction action {};
        // A full socket already holds a request: a lost byte loses nothing.
        action.sa_handler = [](int) {
            if (!eventLoopRunning)
                std::_Exit(0);
            if (::write(fds_[0], "x", 1) != 1) {
            }
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaction(signal, &action, nullptr);
    }

    // Once the application object exists.
    static void Deliver()
    {
        if (fds_[1] < 0)
            return;
        auto* notifier = new QSocketNotifier(fds_[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char byte;
            if (::read(fds_[1], &byte, 1) != 1)
                return;
            if (TForm* form = Application->MainForm())
                form->Close();
        });
    }

private:
    static inline int fds_[2] = {-1, -1};
};

// Qt's X11 client ends the process with exit() when it finds the display
// gone; any exit() while the event loop runs would destroy the program's
// windows in static destruction, after Qt's own data had gone (a crash).
// The process ends at once instead, with the status exit() was given.
void EndAtOnceOnExitFromTheLoop()
{
    on_exit(
        [](int status, void*) {
            if (!eventLoopRunning)
                return;
            std::fflush(nullptr);
            std::_Exit(status);
        },
        nullptr);
}

// Qt's raster painting splits large fills over QThreadPool::globalInstance()
// and waits for the pool's threads; one that could not start (no address
// space left for its stack under a memory limit) holds the paint, and the
// program, for ever. This window needs one helper, kept once started, with
// a small stack; a helper that cannot start ends the program with a line
// (fatal_conditions).
void KeepOnePaintingHelper()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    pool->setStackSize(512 * 1024);
}

// An address where no bus listens: libdbus fails on it at once.
constexpr const char* kNoSessionBus = "unix:path=/dev/null";
// A bus that answers does so within milliseconds.
constexpr std::chrono::milliseconds kSessionBusAnswerLimit{1000};

// What the back end keeps for the program's lifetime, in one place so the
// order it goes in is written here.
struct BackendState {
    int argc = 1;
    char name[8] = "Quillop";
    char* argv[2] = {name, nullptr};
    // Deleted by FinalizeApplication alone: a program that never gets there
    // (the tests) leaves it to the process's end, never to a static destructor.
    GuardedApplication* application = nullptr;
};
BackendState& State()
{
    static BackendState state;
    return state;
}

// Sets environment variables (nullptr: removes them) for its lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr, old ? old : ""});
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved& s : saved_) {
            if (s.wasSet)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};


// The window icons, each read by Qt's own PNG reader: left to find the
// format itself, Qt would load every image-format plugin it has (and
// libjpeg with one) to ask each whether the file is its.
QIcon WindowIcon()
{
    QIcon icon;
    // Picked by suffix: a name filter is compiled as a regular expression,
    // which maps and runs PCRE2 (0.6 MB of the program's memory).
    QDirIterator images(QStringLiteral(":/MAINICON"), QDir::Files, QDirIterator::Subdirectories);
    while (images.hasNext()) {
        const QString image = images.next();
        if (!image.endsWith(QLatin1String(".png")))
            continue;
        QImageReader reader(image, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage pixels = reader.read();
        if (!pixels.isNull())
            icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

// Once the main window has closed, the process ends at once, with the
// status it would end with (0), instead of taking every widget, Qt and the
// libraries down piece by piece, which nothing outside sees but the time it
// takes. Unless the program owns the clipboard: Qt hands its contents to
// the desktop's clipboard manager as the application object goes, so
// nothing copied from a memo is lost. Sanitizer builds end the long way,
// for their leak check.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer) || __has_feature(leak_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

void EndUnlessClipboardIsHeld()
{
    if (kLeakChecked)
        return;
    if (const QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && clipboard->ownsClipboard())
        return;
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

namespace backend {

int ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Measured as the system's text metrics are: ascent and descent each rounded
// to whole pixels, then added (Qt's own height() rounds differently).
int MeasureTextHeight(const TFont& font)
{
    const QFontMetricsF metrics(ToQFont(font));
    return static_cast<int>(std::lround(metrics.ascent()) + std::lround(metrics.descent()));
}

int BorderHeight() { return 1; }

int DoubleClickTime() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

int StartupShowCommand() { return -1; }

TRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

void InitializeApplication()
{
    if (QApplication::instance())
        return;
    int* argc = Application->ArgumentCount();
    char** argv = Application->Arguments();
    // The program's own start gives its command line; the tests give none,
    // and keep the signals' defaults.
    const bool program = argc != nullptr;
    if (program) {
        EndRequests::Catch();
    } else {
        argc = &State().argc;
        argv = State().argv;
    }
    // The layout scales itself to the screen's resolution; Qt must not
    // scale it a second time, whatever the environment asks. Qt reads these
    // while its application object is made; the programs this one starts
    // (the browser) get the environment as the user had it.
    const ScopedEnvironment unscaled({{"QT_ENABLE_HIGHDPI_SCALING", "0"},
                                      {"QT_SCALE_FACTOR", nullptr},
                                      {"QT_SCREEN_SCALE_FACTORS", nullptr},
                                      {"QT_AUTO_SCREEN_SCALE_FACTOR", nullptr}});
    const bool portalColors = SetsTheDesktopThemeAside();
    if (portalColors)
        QGuiApplication::setDesktopSettingsAware(false);
    fatal_conditions::Watch();
    wayland_buffers::BeforeApplication();
    {
        // A silent session bus: Qt's own connection to it is made to fail
        // at once (Qt keeps that connection for the process), so the window
        // starts without accessibility or the portal's colours instead of
        // never. The programs this one starts get the user's address.
        const bool busAnswers = SessionBusAnswers(kSessionBusAnswerLimit);
        const ScopedEnvironment bus(
            {{"DBUS_SESSION_BUS_ADDRESS", busAnswers ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : kNoSessionBus}});
        State().application = new GuardedApplication(*argc, argv);
        if (!busAnswers)
            QDBusConnection::sessionBus();
    }
    fatal_conditions::StartSucceeded();
    wayland_buffers::AfterApplication();
    EndAtOnceOnExitFromTheLoop();
    KeepOnePaintingHelper();
    if (program)
        EndRequests::Deliver();
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLOP_APP_ID));
    if (portalColors)
        FollowPortalColorScheme();
    // The program's icon, where it has one (the tests have none).
    if (const QIcon icon = WindowIcon(); !icon.isNull())
        QApplication::setWindowIcon(icon);
}

// After the forms: Qt's application object must outlive every widget.
void FinalizeApplication()
{
    delete State().application;
    State().application = nullptr;
}

bool RunMessageLoop()
{
    eventLoopRunning = true;
    QApplication::exec();
    eventLoopRunning = false;
    EndUnlessClipboardIsHeld();
    return true;
}

void ShowErrorMessage(const std::string& message)
{
    std::fprintf(stderr, "Quillop: %s\n", message.c_str());
    if (QApplication::instance())
        QMessageBox::critical(nullptr, QStringLiteral("Quillop"), QString::fromStdString(message));
}

} // namespace backend
