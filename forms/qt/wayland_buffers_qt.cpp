#include "forms/qt/wayland_buffers_qt.h"

#include <QGuiApplication>
#include <QString>

#include <wayland-client.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <poll.h>

#include "forms/qt/fatal_conditions_qt.h"

namespace wayland_buffers {
namespace {

constexpr const char* kBufferVariable = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// Qt's variables that choose how its Wayland windows get their buffers and
// their title bars: a user who set any of them gets Qt's behaviour as it is.
constexpr const char* kUsersChoices[] = {kBufferVariable, "QT_WAYLAND_HARDWARE_INTEGRATION",
                                         "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_DECORATION",
                                         "QT_WAYLAND_SHELL_INTEGRATION"};
// A compositor that offers this draws the title bars of the windows that
// ask it to, as Qt's do (KDE Plasma, sway); mutter and weston do not.
constexpr const char* kDecorationManager = "zxdg_decoration_manager_v1";
// A compositor answers a roundtrip within milliseconds.
constexpr std::chrono::milliseconds kAnswerLimit{1000};

bool setByUs = false;
bool ownTitleBars = false;

struct Registry {
    bool offersDecorations = false;
    bool done = false;
};

// Whether the compositor offers kDecorationManager, asked on a connection of
// its own (Qt 6.4 shows its own to no one); none when it cannot be asked.
std::optional<bool> CompositorDrawsTitleBars()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    Registry found;
    static const wl_registry_listener registryListener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, kDecorationManager) == 0)
                static_cast<Registry*>(data)->offersDecorations = true;
        },
        [](void*, wl_registry*, uint32_t) {}};
    static const wl_callback_listener doneListener = {
        [](void* data, wl_callback*, uint32_t) { static_cast<Registry*>(data)->done = true; }};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &found);
    // Answered after every global has been announced.
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &doneListener, &found);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    while (!found.done) {
        if (wl_display_prepare_read(display) != 0) {
            wl_display_dispatch_pending(display);
            continue;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0)
            break;
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return found.done ? std::optional<bool>(found.offersDecorations) : std::nullopt;
}

void GiveTheVariableBack()
{
    if (setByUs)
        unsetenv(kBufferVariable);
    setByUs = false;
}

} // namespace

void BeforeApplication()
{
    for (const char* name : kUsersChoices)
        if (std::getenv(name))
            return;
    // A socket handed over by the compositor serves one connection, Qt's:
    // the compositor could not be asked whether it draws title bars.
    if (std::getenv("WAYLAND_SOCKET"))
        return;
    // Read by Qt's Wayland platform alone, as the first window shows.
    setenv(kBufferVariable, "none", 1);
    setByUs = true;
    // Qt's two lines on a choice it takes for a failure.
    fatal_conditions::DropOnce(QStringLiteral("Failed to load client buffer integration: \"none\""));
    fatal_conditions::DropOnce(QStringLiteral("Available client buffer integrations:"));
}

void AfterApplication()
{
    if (!setByUs)
        return;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        GiveTheVariableBack();
        return;
    }
    // Unknown: Qt's connection works, so the compositor was asked and did
    // not answer in time; a window without a title bar could not be moved.
    ownTitleBars = !CompositorDrawsTitleBars().value_or(false);
}

void FirstWindowShown() { GiveTheVariableBack(); }

bool WindowsDrawOwnTitleBars() { return ownTitleBars; }

void SetWindowsDrawOwnTitleBars(bool own) { ownTitleBars = own; }

} // namespace wayland_buffers
