#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QIcon>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "forms/qt/color_scheme_qt.h"
#include "forms/qt/qt_native.h"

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
        CallFromWindowSystem(nullptr, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// A request to end from outside (the session ending, kill, Ctrl+C in a
// terminal) closes the main window as its close button does, so the
// program ends the way it always does, with exit status 0. The signal
// handler only writes a byte; the event loop does the rest.
class EndRequests {
public:
    EndRequests()
    {
        // Non-blocking: a burst of signals fills the socket, and the handler
        // then drops its byte instead of blocking the program in itself.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
            return;
        notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier_, &QSocketNotifier::activated, [] {
            char byte;
            if (::read(fds_[1], &byte, 1) != 1)
                return;
            if (TForm* form = Application->MainForm())
                form->Close();
        });
        struct sigaction action {};
        // A full socket already holds a request: a lost byte loses nothing.
        action.sa_handler = [](int) {
            if (::write(fds_[0], "x", 1) != 1) {
            }
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaction(signal, &action, nullptr);
    }

private:
    static inline int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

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

// While Qt connects to the display: a failure there is a fatal Qt message
// followed by abort(), with a core dump and advice about reinstalling. A
// user wants one line that says which display could not be opened, and
// exit status 1. Qt's warnings meanwhile are held, and passed on if the
// start succeeds.
class PlatformStartGuard {
public:
    // Before Qt takes its options off the command line.
    PlatformStartGuard()
    {
        display_ = DisplayName();
        previous_ = qInstallMessageHandler(&PlatformStartGuard::Handle);
    }
    ~PlatformStartGuard()
    {
        qInstallMessageHandler(previous_);
        for (const Held& held : held_)
            previous_ ? previous_(held.type, QMessageLogContext(), held.text) : (void)std::fprintf(stderr, "%s\n", qPrintable(held.text));
        held_.clear();
    }
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    struct Held {
        QtMsgType type;
        QString text;
    };
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtFatalMsg) {
            held_.push_back({type, text});
            return;
        }
        std::fprintf(stderr, "Quillop: cannot open the display %s\n", display_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The display Qt tried: from its own -platform and -display options,
    // else from the environment.
    static std::string DisplayName()
    {
        const auto env = [](const char* name) -> std::string {
            const char* value = std::getenv(name);
            return value && *value ? value : "";
        };
        std::string platform = env("QT_QPA_PLATFORM"), display = env("DISPLAY");
        if (const int* argc = Application->ArgumentCount())
            for (int i = 1; i + 1 < *argc; ++i) {
                const std::string option = Application->Arguments()[i];
                if (option == "-platform" || option == "--platform")
                    platform = Application->Arguments()[i + 1];
                else if (option == "-display" || option == "--display")
                    display = Application->Arguments()[i + 1];
            }
        const std::string wayland = env("WAYLAND_DISPLAY");
        if (platform.rfind("wayland", 0) == 0 || (platform.empty() && display.empty() && !wayland.empty()))
            return wayland.empty() ? std::string("(WAYLAND_DISPLAY is not set)") : "'" + wayland + "' (Wayland)";
        if (!platform.empty() && platform.rfind("xcb", 0) != 0)
            return "of the '" + platform + "' platform";
        return display.empty() ? std::string("(DISPLAY is not set)") : "'" + display + "'";
    }

    static inline QtMessageHandler previous_ = nullptr;
    static inline std::vector<Held> held_;
    static inline std::string display_;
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
    if (!argc) {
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
    {
        const PlatformStartGuard guard;
        State().application = new GuardedApplication(*argc, argv);
    }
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

void RunMessageLoop()
{
    static EndRequests endRequests; // the running program's; tests that only show forms keep the defaults
    QApplication::exec();
    EndUnlessClipboardIsHeld();
}

void ShowErrorMessage(const std::string& message)
{
    std::fprintf(stderr, "Quillop: %s\n", message.c_str());
    if (QApplication::instance())
        QMessageBox::critical(nullptr, QStringLiteral("Quillop"), QString::fromStdString(message));
}

} // namespace backend
