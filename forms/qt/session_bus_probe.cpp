/*
 * Finds the session bus's Unix socket through the environment, connects to it and sends the
 * opening of the authentication handshake, then polls for a sign of life. The address is parsed
 * into a name and a flag, which together decide how the socket address is laid out. The early
 * exits return true except on a full backlog; once the request is sent, only a poll that reports
 * an event gives true.
 */
#include "forms/qt/session_bus_probe.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct UnixAddress {
    std::string name;
    // An abstract name lives in the kernel's namespace, not the file system; `name` holds it
    // without the leading zero byte.
    bool abstract = false;
};

// A value in a D-Bus address escapes bytes as %XX.
std::string Unescaped(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Needs two characters after the percent sign: "%20" becomes a space, while a trailing
        // "%2" is copied as it stands.
        if (value[i] == '%' && i + 2 < value.size()) {
            out += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::string RuntimeBusPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string(runtime) + "/bus" : std::string();
}

// The first Unix socket address among the ';'-separated ones, as libdbus
// reads DBUS_SESSION_BUS_ADDRESS (unset: $XDG_RUNTIME_DIR/bus if it is
// there). Other transports are not asked.
std::optional<UnixAddress> SessionBusSocket()
{
    const char* variable = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!variable || !*variable) {
        const std::string path = RuntimeBusPath();
        if (path.empty() || access(path.c_str(), F_OK) != 0)
            return std::nullopt;
        return UnixAddress{path, false};
    }
    const std::string addresses = variable;
    for (std::size_t start = 0; start <= addresses.size();) {
        std::size_t end = addresses.find(';', start);
        if (end == std::string::npos)
            end = addresses.size();
        const std::string address = addresses.substr(start, end - start);
        // Moved on before the `continue` below, which would otherwise read the same entry for
        // ever.
        start = end + 1;
        if (address.rfind("unix:", 0) != 0)
            continue;
        const std::string keys = address.substr(5);
        for (std::size_t k = 0; k <= keys.size();) {
            std::size_t comma = keys.find(',', k);
            if (comma == std::string::npos)
                comma = keys.size();
            const std::string pair = keys.substr(k, comma - k);
            k = comma + 1;
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                continue;
            // Unescaped only after the splitting, so an escaped comma (%2C) or semicolon (%3B)
            // stays part of the value.
            const std::string key = pair.substr(0, equals), value = Unescaped(pair.substr(equals + 1));
            if (key == "path")
                return UnixAddress{value, false};
            if (key == "abstract")
                return UnixAddress{value, true};
            // Without XDG_RUNTIME_DIR this gives an empty name, which the caller takes as no bus
            // to ask.
            if (key == "runtime" && value == "yes")
                return UnixAddress{RuntimeBusPath(), false};
        }
    }
    return std::nullopt;
}

class Socket {
public:
    // Non-blocking, so that connect returns EAGAIN on a full backlog instead of sleeping past the
    // limit.
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool SessionBusAnswers(std::chrono::milliseconds limit)
{
    const std::optional<UnixAddress> address = SessionBusSocket();
    if (!address || address->name.empty())
        return true;
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    const std::size_t offset = address->abstract ? 1 : 0;
    // With Linux's 108 bytes, a path may have 107, leaving room for its closing zero, and an
    // abstract name 106 after its leading zero.
    if (address->name.size() + offset >= sizeof target.sun_path)
        return true;
    std::memcpy(target.sun_path + offset, address->name.data(), address->name.size());
    // Counts a path's closing zero but stops at an abstract name's last byte, since there each
    // counted byte, zeros included, belongs to the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + address->name.size() +
                                               (address->abstract ? 0 : 1));
    const Socket socket;
    if (socket.fd() < 0)
        return true;
    if (connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target), length) != 0)
        // No one listens: libdbus fails at once. A full backlog (EAGAIN) is
        // a daemon that takes no connections in: it does not answer.
        return errno != EAGAIN;
    // The handshake's first step: a zero byte, then the EXTERNAL mechanism
    // with our user id.
    char hello[64];
    const std::string uid = std::to_string(getuid());
    // The result counts the zero byte too, so `used` is 15 here; user id 1000 then adds 31303030
    // and the line end makes 25.
    int used = std::snprintf(hello, sizeof hello, "%cAUTH EXTERNAL ", '\0');
    for (const char digit : uid)
        used += std::snprintf(hello + used, sizeof hello - used, "%02x", static_cast<unsigned char>(digit));
    used += std::snprintf(hello + used, sizeof hello - used, "\r\n");
    if (send(socket.fd(), hello, used, MSG_NOSIGNAL) != used)
        return true;
    pollfd wait{socket.fd(), POLLIN, 0};
    int ready;
    do
        ready = poll(&wait, 1, static_cast<int>(limit.count()));
    while (ready < 0 && errno == EINTR);
    // A reply, or the daemon hanging up: either way nothing waits on it.
    return ready > 0;
}
