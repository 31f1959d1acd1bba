// MESSAGE SEND between running programs: each program that has started its
// toolkit listens on a local socket named after its signature. A message is
// one kind byte ('S' scripting text, 'R' a file reference), a 4-byte
// little-endian length and the bytes; the receiver answers with one zero
// byte once the event is queued.
#include "gui/bridge/application.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::string scripting_socket_path(const std::string &signature) {
    std::string dir;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) dir = runtime;
    else dir = "/tmp";
    std::string name = "zuv-" + std::to_string(getuid()) + "-";
    for (unsigned char ch : signature)
        name += (std::isalnum(ch) || ch == '.' || ch == '-') ? char(ch) : '_';
    std::string path = dir + "/" + name;
    if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
        // Long signatures: a hash keeps the path inside the socket address.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : signature) h = (h ^ ch) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        path = dir + "/zuv-" + std::to_string(getuid()) + "-" + hex;
        if (path.size() >= sizeof(sockaddr_un{}.sun_path)) path = "/tmp/zuv-" + std::string(hex);
    }
    return path;
}

static bool send_all(int fd, const char *p, size_t n) {
    while (n > 0) {
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

int message_send(const char *signature, const char *text) {
    std::string path = scripting_socket_path(signature ? signature : "");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 4;
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        int e = errno;
        close(fd);
        return (e == ENOENT || e == ECONNREFUSED) ? 1 : 4;
    }
    size_t len = text ? std::strlen(text) : 0;
    if (len > 0x7fffffffu) len = 0x7fffffffu;
    char head[5] = {'S', char(len & 0xff), char((len >> 8) & 0xff), char((len >> 16) & 0xff),
                    char((len >> 24) & 0xff)};
    if (!send_all(fd, head, 5) || !send_all(fd, text ? text : "", len)) {
        close(fd);
        return 4;
    }
    // A hung receiver must not hang the sender for ever.
    pollfd p{fd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, 5000); while (r < 0 && errno == EINTR);
    if (r == 0) {
        close(fd);
        return 3;
    }
    char answer = 1;
    ssize_t got = r > 0 ? recv(fd, &answer, 1, 0) : -1;
    close(fd);
    return (got == 1 && answer == 0) ? 0 : 4;
}
