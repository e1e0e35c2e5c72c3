#include "forms/qt/fatal_conditions_qt.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "forms/Forms.h"

namespace fatal_conditions {
namespace {

struct Held {
    QtMsgType type;
    QString text;
};

QtMessageHandler previous = nullptr;
std::string display;
std::atomic<bool> starting{false};
std::mutex heldMutex; // Qt's own threads log too
std::vector<Held> held;
std::atomic_flag ending = ATOMIC_FLAG_INIT;
std::mutex droppedMutex;
std::vector<QString> dropped; // each dropped once

bool Dropped(const QString& text)
{
    const std::lock_guard<std::mutex> lock(droppedMutex);
    for (auto start = dropped.begin(); start != dropped.end(); ++start)
        if (text.startsWith(*start)) {
            dropped.erase(start);
            return true;
        }
    return false;
}

// Says why, once, and ends. A second thread with its own reason (Qt's
// Wayland client reports a broken connection from two) waits for the end.
[[noreturn]] void End(const std::string& why, const QString& hint = {})
{
    if (ending.test_and_set())
        for (;;)
            pause();
    std::fprintf(stderr, "Quillop: %s\n", why.c_str());
    if (!hint.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(hint));
    std::fflush(stderr);
    std::_Exit(1);
}

// The display Qt tried: from its own -platform and -display options, else
// from the environment.
std::string DisplayName()
{
    const auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value && *value ? value : "";
    };
    std::string platform = env("QT_QPA_PLATFORM"), x11 = env("DISPLAY");
    if (const int* argc = Application->ArgumentCount())
        for (int i = 1; i + 1 < *argc; ++i) {
            const std::string option = Application->Arguments()[i];
            if (option == "-platform" || option == "--platform")
                platform = Application->Arguments()[i + 1];
            else if (option == "-display" || option == "--display")
                x11 = Application->Arguments()[i + 1];
        }
    const std::string wayland = env("WAYLAND_DISPLAY");
    if (platform.rfind("wayland", 0) == 0 || (platform.empty() && x11.empty() && !wayland.empty()))
        return wayland.empty() ? std::string("(WAYLAND_DISPLAY is not set)") : "'" + wayland + "' (Wayland)";
    if (!platform.empty() && platform.rfind("xcb", 0) != 0)
        return "of the '" + platform + "' platform";
    return x11.empty() ? std::string("(DISPLAY is not set)") : "'" + x11 + "'";
}

// The first name in double quotes in Qt's message.
std::string QuotedName(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('"')), close = text.indexOf(QLatin1Char('"'), open + 1);
    return open >= 0 && close > open ? text.mid(open + 1, close - open - 1).toStdString() : std::string();
}

// Qt's fatal start-up message ends with the list of the platform plugins
// there are: the one part of it a user can act on.
QString PluginList(const QString& fatal)
{
    for (const QString& line : fatal.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Available platform plugins are:")))
            return line;
    return {};
}

// Qt's fatal start-up message is the same whatever went wrong ("no Qt
// platform plugin could be initialized", advice to reinstall); what did is
// in the warnings before it.
[[noreturn]] void EndStart(const QString& fatal)
{
    std::vector<Held> warnings;
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        warnings = held;
    }
    for (const Held& warning : warnings)
        if (warning.text.startsWith(QLatin1String("could not connect to display")) ||
            warning.text.startsWith(QLatin1String("Failed to create wl_display")))
            End("cannot open the display " + display);
    for (const Held& warning : warnings) {
        if (warning.text.startsWith(QLatin1String("Could not find the Qt platform plugin")))
            End("there is no platform plugin '" + QuotedName(warning.text) + "'", PluginList(fatal));
        if (warning.text.startsWith(QLatin1String("Could not load the Qt platform plugin")))
            End("the platform plugin '" + QuotedName(warning.text) + "' could not be loaded", PluginList(fatal));
    }
    End("Qt could not start: " + fatal.section(QLatin1Char('\n'), 0, 0).toStdString(), PluginList(fatal));
}

// Qt goes on after a thread failed to start, and then waits for it for
// ever (the X11 event reader, a painting helper). pthread_create fails for
// want of address space for the thread's stack, or past the thread limit.
const QLatin1String kThreadNotStarted("QThread::start: Thread creation error");

// Qt ends the process with exit() or _exit() after these, whose words are
// for developers; exit() would also destroy the program's windows after
// Qt's own data had gone.
bool SaysTheDisplayIsGone(const QString& text)
{
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(kThreadNotStarted))
        End("out of memory or threads: a thread could not be started " +
            text.mid(kThreadNotStarted.size()).trimmed().toStdString());
    if (SaysTheDisplayIsGone(text))
        End("the connection to the display " + display + " was lost");
    if (Dropped(text))
        return;
    if (starting) {
        if (type == QtFatalMsg)
            EndStart(text);
        const std::lock_guard<std::mutex> lock(heldMutex);
        held.push_back({type, text});
        return;
    }
    if (previous)
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void Watch()
{
    display = DisplayName();
    starting = true;
    previous = qInstallMessageHandler(&Handle);
}

void StartSucceeded()
{
    starting = false;
    std::vector<Held> warnings;
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        warnings.swap(held);
    }
    for (const Held& warning : warnings)
        Handle(warning.type, QMessageLogContext(), warning.text);
}

void OutOfMemory() { End("out of memory"); }

void DropOnce(const QString& start)
{
    const std::lock_guard<std::mutex> lock(droppedMutex);
    dropped.push_back(start);
}

} // namespace fatal_conditions
