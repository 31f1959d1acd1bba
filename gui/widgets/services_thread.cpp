// THREAD GET and THREAD REMOVE: threads and processes ("teams") found by
// name or command line in /proc, and killed by id.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

enum class kind { none, thread, team };

// "threadid" takes precedence over "teamid".
kind parse_kind(const char *option) {
    if (ifind(option, "threadid")) return kind::thread;
    if (ifind(option, "teamid")) return kind::team;
    return kind::none;
}

bool read_file(const std::string &path, std::string &out) {
    out.clear();
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && out.size() < (1u << 20)) out.append(buf, n);
    std::fclose(f);
    return true;
}

// The numeric entries of a /proc folder, in ascending order.
std::vector<long> numeric_entries(const std::string &dir) {
    std::vector<long> ids;
    DIR *d = opendir(dir.c_str());
    if (!d) return ids;
    while (dirent *e = readdir(d)) {
        char *end = nullptr;
        long id = std::strtol(e->d_name, &end, 10);
        if (end != e->d_name && *end == 0 && id > 0) ids.push_back(id);
    }
    closedir(d);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Thread names are cut to 15 bytes by the kernel.
bool name_matches(std::string comm, const std::string &name) {
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == name) return true;
    return comm.size() == 15 && name.size() > 15 && name.compare(0, 15, comm) == 0;
}

long find_thread(const std::string &name) {
    std::string comm;
    // Our own threads first, then everybody's.
    std::vector<long> pids = numeric_entries("/proc");
    pids.insert(pids.begin(), long(getpid()));
    for (long pid : pids) {
        std::string base = "/proc/" + std::to_string(pid) + "/task/";
        for (long tid : numeric_entries(base))
            if (read_file(base + std::to_string(tid) + "/comm", comm) && name_matches(comm, name)) return tid;
    }
    return -1;
}

// The first process whose command line starts name.
long find_team(const std::string &name) {
    std::string cmd;
    for (long pid : numeric_entries("/proc")) {
        if (!read_file("/proc/" + std::to_string(pid) + "/cmdline", cmd)) continue;
        while (!cmd.empty() && cmd.back() == 0) cmd.pop_back();
        // Kernel threads have no command line, which would begin every name.
        if (cmd.empty()) continue;
        std::replace(cmd.begin(), cmd.end(), '\0', ' ');
        if (name.compare(0, cmd.size(), cmd) == 0) return pid;
    }
    return -1;
}

// A field of /proc/ID/status ("Tgid:", "Uid:"): its first number, or -1.
long status_field(const std::string &status, const char *field) {
    size_t at = status.find(std::string("\n") + field);
    if (at == std::string::npos) return -1;
    const char *p = status.c_str() + at + 1 + std::strlen(field);
    char *end = nullptr;
    long v = std::strtol(p, &end, 10);
    return end == p ? -1 : v;
}

// Killing is refused where it would hit more than the one process asked
// for, or one that is not ours to kill: process groups (ids 0, -1), init,
// any thread of this interpreter (a thread id names its whole process to
// kill()), threads other than a process's main thread, and processes of
// other users, also when we run as root. The process is held by a pidfd
// while it is checked, so that the id cannot pass to another process
// between the check and the kill.
bool kill_id(long id) {
    if (id <= 1 || id > 0x7fffffffL) return false;
    int pidfd = (int)syscall(SYS_pidfd_open, pid_t(id), 0);
    if (pidfd < 0 && errno != ENOSYS) return false; // no such process, or not a main thread
    std::string status;
    bool ok = read_file("/proc/" + std::to_string(id) + "/status", status) &&
              status_field(status, "Tgid:") == id && id != long(getpid());
    // Uid: lists the real, effective, saved and file-system ids: all ours.
    if (ok) {
        size_t at = status.find("\nUid:");
        long ids[4];
        ok = at != std::string::npos &&
             std::sscanf(status.c_str() + at + 5, "%ld %ld %ld %ld", &ids[0], &ids[1], &ids[2], &ids[3]) == 4;
        for (int i = 0; ok && i < 4; i++) ok = ids[i] == long(getuid());
    }
    bool killed = false;
    if (ok) {
        if (pidfd >= 0) killed = syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0;
        else killed = kill(pid_t(id), SIGKILL) == 0;
    }
    if (pidfd >= 0) close(pidfd);
    return killed;
}

} // namespace

// THREAD REMOVE option$, id
ZUV_FUNCTION(fTHREADKILL) {
    kind k = parse_kind(arg_s(c, 0));
    if (k == kind::none) return gui_error(c, "Unknown Option");
    c.number = kill_id(arg_i(c, 0)) ? 1 : 0;
}

// THREAD GET option$, name$
ZUV_FUNCTION(fTHREADGET) {
    kind k = parse_kind(arg_s(c, 0));
    if (k == kind::none) return gui_error(c, "Unknown Option");
    std::string name = arg_s(c, 1);
    c.number = k == kind::thread ? find_thread(name) : find_team(name);
}
