// Finds out, without the toolkit, whether a display can be reached: the
// toolkit ends the process when it cannot connect, so this is checked first.
#include "gui/bridge/application.h"

#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Tests a server by really connecting and hanging up at once. Looking for the socket file would
// not be enough, since a server that died can leave its file behind, and connecting to that is
// refused.
static bool unix_connect(const std::string &path) {
    sockaddr_un addr{};
    // An equal length is rejected too, because the copy below includes the terminating zero. With
    // the 108 bytes that Linux gives sun_path, a path of 107 characters still fits and one of 108
    // does not.
    if (path.size() >= sizeof addr.sun_path) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Close-on-exec keeps the descriptor out of a child process that another thread might start
    // before it is closed.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Tries the host's addresses in turn until one accepts. The connect blocks, so a host that does
// not answer can hold up the caller for the system's own timeout.
static bool tcp_connect(const std::string &host, int port) {
    // The address family stays unspecified, so both IPv4 and IPv6 addresses are returned; the
    // socket type limits the list to one stream entry per address.
    addrinfo hints{}, *res = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    std::string service = std::to_string(port);
    // On failure there is no list to free, so returning here leaks nothing.
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0) return false;
    bool ok = false;
    for (addrinfo *a = res; a && !ok; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        // The system may lack this address family; a later entry can still work.
        if (fd < 0) continue;
        ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(res);
    return ok;
}

// DISPLAY is [host]:number[.screen].
static bool x_display_reachable(const char *display) {
    // The last colon is the separator, so a host that itself contains colons stays whole.
    const char *colon = std::strrchr(display, ':');
    if (!colon) return false;
    // atoi stops at the dot, which drops the screen: "localhost:10.0" gives display 10 and so port
    // 6010. Without any digits the number is 0.
    int number = std::atoi(colon + 1);
    if (number < 0 || number > 60000) return false;
    std::string host(display, colon - display);
    // Without a host the display is local and has a socket named after its number: ":1" leads to
    // /tmp/.X11-unix/X1.
    if (host.empty() || host == "unix") return unix_connect("/tmp/.X11-unix/X" + std::to_string(number));
    return tcp_connect(host, 6000 + number);
}

// An absolute name is used as the socket path itself; any other is looked up in the user's runtime
// folder. With XDG_RUNTIME_DIR=/run/user/1000, "wayland-0" becomes /run/user/1000/wayland-0.
static bool wayland_reachable(const char *name) {
    std::string path = name;
    if (path.empty()) return false;
    if (path[0] != '/') {
        const char *dir = std::getenv("XDG_RUNTIME_DIR");
        // A relative name cannot be resolved without the folder, so the display counts as
        // unreachable.
        if (!dir || !*dir) return false;
        path = std::string(dir) + "/" + path;
    }
    return unix_connect(path);
}

// A platform already named in QT_QPA_PLATFORM is respected and only that one is tested. Otherwise
// X is tried before Wayland, and the first that answers is written to the environment for the
// toolkit to read. The reason in why is set only when the result is false.
bool display_reachable(std::string &why) {
    const char *qpa = std::getenv("QT_QPA_PLATFORM");
    const char *x = std::getenv("DISPLAY");
    const char *wl = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset, here and on the next line, so the tests
    // below need only look for null.
    if (x && !*x) x = nullptr;
    if (wl && !*wl) wl = nullptr;
    if (qpa && *qpa) {
        // Only the two desktop platforms need a server; the others
        // (offscreen, vnc, ...) draw into memory.
        if (std::strncmp(qpa, "xcb", 3) == 0) {
            // Only the start of the platform name was compared, so options after "xcb" do not
            // matter. There is no fallback to Wayland here, because the user asked for X.
            if (x && x_display_reachable(x)) return true;
            why = std::string("Can not reach the display \"") + (x ? x : "") + "\"";
            return false;
        }
        // The prefix also covers variants such as "wayland-egl".
        if (std::strncmp(qpa, "wayland", 7) == 0) {
            if (wl && wayland_reachable(wl)) return true;
            why = std::string("Can not reach the Wayland display \"") + (wl ? wl : "") + "\"";
            return false;
        }
        return true;
    }
    if (x && x_display_reachable(x)) {
        // Fixes the toolkit to the server that has just answered; left to choose for itself, it
        // might pick the other one and end the process. This has to happen before the toolkit
        // starts, since it reads the variable then.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    // Reached when DISPLAY is unset or its server did not answer, so a stale DISPLAY does not stop
    // a program in a working Wayland session.
    if (wl && wayland_reachable(wl)) {
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    }
    // Nothing was there to try, which calls for a different message from a server that was named
    // but did not answer.
    if (!x && !wl) {
        why = "No display to open windows on (none of DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM is set)";
        return false;
    }
    // At least one of the two is set here, so the pointer is not null. When both were tried and
    // failed, only the X display is named.
    why = std::string("Can not reach the display \"") + (x ? x : wl) + "\"";
    return false;
}
