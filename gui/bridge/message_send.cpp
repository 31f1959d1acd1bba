// MESSAGE SEND between running programs: each program that has started its
// toolkit listens on a local socket named after its signature, in a folder
// private to the user; the first program with a signature keeps the name
// while it runs. A message is one kind byte ('S' scripting text, 'R' a file
// reference), a 4-byte little-endian length and the bytes; the receiver
// answers with one zero byte once the event is queued.
#include "gui/bridge/application.h"
#include "gui/bridge/peer_cred.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The sockets live in a folder only this user can enter: the session's
// runtime folder when it is ours and private, else /tmp/zuv-UID, made 0700
// and checked before every use. A shared folder would let another user
// listen on the name first, or plant a socket there.
static bool private_folder(const std::string &dir, bool follow_link) {
    struct stat st;
    if ((follow_link ? stat(dir.c_str(), &st) : lstat(dir.c_str(), &st)) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

static std::string own_tmp_folder() { return "/tmp/zuv-" + std::to_string(getuid()); }

static std::string scripting_folder() {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && private_folder(runtime, true)) return runtime;
    return own_tmp_folder();
}

static std::string folder_of(const std::string &path) { return path.substr(0, path.rfind('/')); }

// Ready for use: our own folder is made if missing and must then be ours
// and private; a folder someone else made is never used.
static bool prepare_folder(const std::string &dir) {
    if (dir == own_tmp_folder() && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return private_folder(dir, dir != own_tmp_folder());
}

std::string scripting_socket_path(const std::string &signature) {
    std::string dir = scripting_folder();
    std::string name = "zuv-" + std::to_string(getuid()) + "-";
    for (unsigned char ch : signature) name += (std::isalnum(ch) || ch == '.' || ch == '-') ? char(ch) : '_';
    std::string path = dir + "/" + name;
    // Room for the lock file's ".lock" as well.
    const size_t room = sizeof(sockaddr_un{}.sun_path) - 5;
    if (path.size() >= room) {
        // Long signatures: a hash keeps the path inside the socket address.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : signature) h = (h ^ ch) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        path = dir + "/zuv-" + std::to_string(getuid()) + "-" + hex;
        if (path.size() >= room) path = own_tmp_folder() + "/zuv-" + std::string(hex);
    }
    return path;
}

// The name belongs to whoever holds the lock beside it, for as long as it
// runs: the kernel lets go of it when the program ends in any way, so a
// socket file found by the holder is a killed program's and is replaced.
static int name_lock = -1;

int claim_scripting_socket(const std::string &path) {
    if (name_lock >= 0 || !prepare_folder(folder_of(path))) return -1;
    int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return -1;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // A program with this signature is running: it keeps the name.
        close(lock);
        return -1;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        if (fd >= 0) close(fd);
        close(lock);
        return -1;
    }
    name_lock = lock;
    return fd;
}

void release_scripting_socket(const std::string &path) {
    if (name_lock < 0) return;
    unlink(path.c_str());
    close(name_lock);
    name_lock = -1;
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
    if (!private_folder(folder_of(path), folder_of(path) != own_tmp_folder())) return 1;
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
    // Whoever listens there must be this user's program.
    if (!peer_is_own_user(fd)) {
        close(fd);
        return 1;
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
    do r = poll(&p, 1, 5000);
    while (r < 0 && errno == EINTR);
    if (r == 0) {
        close(fd);
        return 3;
    }
    char answer = 1;
    ssize_t got = r > 0 ? recv(fd, &answer, 1, 0) : -1;
    close(fd);
    return (got == 1 && answer == 0) ? 0 : 4;
}
