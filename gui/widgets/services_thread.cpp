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
#include <string>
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

// The process a thread id belongs to, or -1.
long process_of(long tid) {
    std::string status;
    if (!read_file("/proc/" + std::to_string(tid) + "/status", status)) return -1;
    size_t at = status.find("\nTgid:");
    return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// Killing is refused where it would hit more than the one thread or
// process asked for: process groups (ids 0, -1), init, this interpreter,
// and threads other than a process's main thread.
bool kill_id(kind k, long id) {
    if (id <= 1 || id > 0x7fffffffL || id == long(getpid())) return false;
    if (k == kind::thread && process_of(id) != id) return false;
    return kill(pid_t(id), SIGKILL) == 0;
}

} // namespace

// THREAD REMOVE option$, id
ZUV_FUNCTION(fTHREADKILL) {
    kind k = parse_kind(arg_s(c, 0));
    if (k == kind::none) return gui_error(c, "Unknown Option");
    c.number = kill_id(k, arg_i(c, 0)) ? 1 : 0;
}

// THREAD GET option$, name$
ZUV_FUNCTION(fTHREADGET) {
    kind k = parse_kind(arg_s(c, 0));
    if (k == kind::none) return gui_error(c, "Unknown Option");
    std::string name = arg_s(c, 1);
    c.number = k == kind::thread ? find_thread(name) : find_team(name);
}
