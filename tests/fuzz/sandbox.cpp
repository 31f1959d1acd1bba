// Child-per-input runner for the fuzz targets (see sandbox.h).
#include "tests/fuzz/sandbox.h"

#include "driver/driver.h"
#include "gui/bridge/application.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The inline 8-bit counters of -fsanitize=fuzzer; the linker names the
// section's bounds.
extern "C" uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern "C" uint8_t __stop___sancov_cntrs[] __attribute__((weak));

namespace {

// Written by the child, read by the fuzzer after the child has ended.
struct child_report {
    volatile int finished; // the run came back from the interpreter
    volatile int status;   // its exit status
    volatile int too_big;  // ended for using too much memory
    volatile int counted;  // its coverage counters are in child_counters
};

child_report *report = nullptr;
bool in_child = false;
bool verbose = false;
unsigned wall_seconds = 10;
long step_budget = 20000;
size_t memory_limit = (size_t)1536 << 20;

// The child's counters, copied here as it ends; the fuzzer adds them to
// its own.
uint8_t *child_counters = nullptr;
size_t counters_len = 0;

// The fork server's pipes, as the fuzzer sees them.
int to_server = -1, from_server = -1;

[[noreturn]] void die(const char *what) {
    std::fprintf(stderr, "zuv fuzz sandbox: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

void setup_counters() {
    if (!__start___sancov_cntrs || +__stop___sancov_cntrs <= +__start___sancov_cntrs) return;
    counters_len = (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs);
    void *m = mmap(nullptr, counters_len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) die("mmap counters");
    child_counters = static_cast<uint8_t *>(m);
}

// In the child: count from zero, so that what it hands back is its run.
void clear_counters() {
    for (size_t i = 0; i < counters_len; i++) __start___sancov_cntrs[i] = 0;
}

void hand_back_counters() {
    if (!report || report->counted) return;
    for (size_t i = 0; i < counters_len; i++) child_counters[i] = __start___sancov_cntrs[i];
    report->counted = 1;
}

// In the fuzzer: the child's hits on top of its own (saturating, as the
// counters themselves do).
void take_counters() {
    if (!report->counted) return;
    for (size_t i = 0; i < counters_len; i++) {
        unsigned v = (unsigned)__start___sancov_cntrs[i] + child_counters[i];
        __start___sancov_cntrs[i] = (uint8_t)(v > 255 ? 255 : v);
    }
}

// Stops a child that piles up memory: a program may, the fuzzer may not.
void malloc_hook(const volatile void *, size_t size) {
    if (!in_child || size < ((size_t)1 << 20)) return;
    if (__sanitizer_get_current_allocated_bytes() > memory_limit) {
        report->too_big = 1;
        hand_back_counters();
        _exit(0);
    }
}

// The scratch folder, absolute; the server and its children work in it,
// the fuzzer keeps its own folder (libFuzzer's workers write their logs
// there).
std::string scratch;
bool own_scratch = false; // made by us, removed at exit

// Empties the scratch folder but for the stand-in of the interpreter.
void clean_scratch() {
    DIR *d = opendir(scratch.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..") || !std::strcmp(e->d_name, "zuv"))
            continue;
        unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

void remove_scratch() {
    if (in_child || !own_scratch) return;
    clean_scratch();
    unlink((scratch + "/zuv").c_str());
    rmdir(scratch.c_str());
    own_scratch = false;
}

long env_number(const char *name, long fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Threads of this process, from /proc.
int thread_count() {
    DIR *d = opendir("/proc/self/task");
    if (!d) return -1;
    int n = 0;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') n++;
    closedir(d);
    return n;
}

[[noreturn]] void child(sandbox_mode mode) {
    in_child = true;
    // The child goes when the server does.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    clear_counters();
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        if (!verbose) {
            dup2(null, 1);
            dup2(null, 2);
        }
    }
    // A file the program writes stays small; writing past that fails.
    struct rlimit fsize = {(rlim_t)1 << 20, (rlim_t)1 << 20};
    setrlimit(RLIMIT_FSIZE, &fsize);
    std::signal(SIGXFSZ, SIG_IGN);
    fuzz_steps_left = step_budget;
    static char a0[] = "zuv", a1[] = "-check", a2[] = "prog.zuv";
    static char *argv_run[] = {a0, a2, nullptr};
    static char *argv_check[] = {a0, a1, a2, nullptr};
    char **argv = mode == sandbox_mode::run ? argv_run : argv_check;
    int argc = mode == sandbox_mode::run ? 2 : 3;
    auto *app = new ZuvInterface(argc, argv, readSignature(argc, argv), mmain);
    app->Run();
    int status = app->GetErrorCode();
    std::fflush(nullptr);
    // Whatever the run lost track of is a leak of the interpreter.
    if (std::getenv("ZUV_FUZZ_LEAKS") && __lsan_do_recoverable_leak_check()) _exit(99);
    report->status = status;
    hand_back_counters();
    report->finished = 1;
    _exit(0);
}

// What the server tells the fuzzer: the child's pid as it starts, then its
// wait status.
struct server_message {
    int kind; // 0: pid, 1: wait status
    int value;
};

bool write_all(int fd, const void *p, size_t n) {
    const char *c = static_cast<const char *>(p);
    while (n) {
        ssize_t k = write(fd, c, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        c += k;
        n -= (size_t)k;
    }
    return true;
}

// The fork server: one thread, forks a child per request and reports on
// it. Nothing here waits for anything but its own child and its pipe.
[[noreturn]] void serve(int requests, int answers, pid_t fuzzer) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != fuzzer) _exit(0);
    if (chdir(scratch.c_str()) != 0) die("chdir to the scratch folder");
    for (;;) {
        char mode;
        ssize_t k = read(requests, &mode, 1);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) _exit(0);
        pid_t pid = fork();
        if (pid == 0) {
            close(requests);
            close(answers);
            child(mode == 'r' ? sandbox_mode::run : sandbox_mode::compile_only);
        }
        server_message m = {0, (int)pid};
        if (!write_all(answers, &m, sizeof m)) _exit(1);
        if (pid < 0) continue;
        int wstatus = 0;
        while (waitpid(pid, &wstatus, 0) < 0)
            if (errno != EINTR) _exit(1);
        m = {1, wstatus};
        if (!write_all(answers, &m, sizeof m)) _exit(1);
    }
}

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

// Reads one message from the server within `seconds`; false when the time
// passed first. Signals (libFuzzer's alarm) do not shorten or lengthen it.
bool read_message(server_message &m, double seconds) {
    double until = now() + seconds;
    size_t got = 0;
    char *p = reinterpret_cast<char *>(&m);
    while (got < sizeof m) {
        double left = until - now();
        if (left <= 0) return false;
        pollfd pfd = {from_server, POLLIN, 0};
        int r = poll(&pfd, 1, (int)(left * 1000) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) die("poll");
        if (r == 0) continue;
        ssize_t k = read(from_server, p + got, sizeof m - got);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) die("read from the fork server");
        if (k == 0) {
            errno = EPIPE;
            die("the fork server ended");
        }
        got += (size_t)k;
    }
    return true;
}

// One run of prog.zuv in a fresh child. False when it passed its deadline
// (it is then killed and reaped); otherwise `wstatus` is its wait status.
bool run_child(sandbox_mode mode, int &wstatus) {
    char request = mode == sandbox_mode::run ? 'r' : 'c';
    if (!write_all(to_server, &request, 1)) die("write to the fork server");
    server_message m;
    if (!read_message(m, 30) || m.kind != 0) die("no answer from the fork server");
    if (m.value < 0) die("fork");
    pid_t pid = m.value;
    if (read_message(m, wall_seconds)) {
        wstatus = m.value;
        return true;
    }
    // The server has not reaped it, so the pid is still the child's.
    kill(pid, SIGKILL);
    if (!read_message(m, 30)) die("the fork server did not reap a killed child");
    wstatus = m.value;
    return false;
}

void write_program(const uint8_t *data, size_t size) {
    FILE *f = std::fopen((scratch + "/prog.zuv").c_str(), "wb");
    if (!f) die("prog.zuv");
    if (size && std::fwrite(data, 1, size, f) != size) die("prog.zuv");
    std::fclose(f);
}

} // namespace

void sandbox_start() {
    static bool done = false;
    if (done) return;
    done = true;
    verbose = std::getenv("ZUV_FUZZ_VERBOSE") != nullptr;
    wall_seconds = (unsigned)env_number("ZUV_FUZZ_SECONDS", 10);
    if (wall_seconds == 0) wall_seconds = 1;
    step_budget = env_number("ZUV_FUZZ_STEPS", 20000);
    void *m = mmap(nullptr, sizeof(child_report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) die("mmap report");
    report = static_cast<child_report *>(m);
    char dir[] = "/tmp/zuvfuzz.XXXXXX";
    const char *given = std::getenv("ZUV_FUZZ_SCRATCH");
    if (given) {
        mkdir(given, 0700);
        char *full = realpath(given, nullptr);
        if (!full) die("scratch folder");
        scratch = full;
        std::free(full);
    } else {
        if (!mkdtemp(dir)) die("scratch folder");
        scratch = dir;
        own_scratch = true;
    }
    // An empty file stands for the interpreter's own file: it opens, and
    // carries no bound program.
    FILE *self = std::fopen((scratch + "/zuv").c_str(), "w");
    if (self) std::fclose(self);
    // No display: GUI statements end with the interpreter's own GUI error.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("TERM");
    __sanitizer_install_malloc_and_free_hooks(malloc_hook, nullptr);
    setup_counters();

    // This is what keeps the children safe: a fork copies only the thread
    // that calls it, so a lock another thread held at that moment (the
    // allocator's, stdio's) stays locked in the child for ever. The server
    // is split off while this process has one thread and itself never
    // starts another, so every child it forks starts with all locks free.
    if (thread_count() != 1) {
        errno = EDEADLK;
        die("the fork server must start before any other thread");
    }
    int req[2], ans[2];
    if (pipe2(req, O_CLOEXEC) != 0 || pipe2(ans, O_CLOEXEC) != 0) die("pipe");
    std::fflush(nullptr);
    pid_t fuzzer = getpid();
    pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) {
        close(req[1]);
        close(ans[0]);
        serve(req[0], ans[1], fuzzer);
    }
    close(req[0]);
    close(ans[1]);
    to_server = req[1];
    from_server = ans[0];
    // A server that died must not end the fuzzer through SIGPIPE: the next
    // write reports it.
    std::signal(SIGPIPE, SIG_IGN);
    if (own_scratch) std::atexit(remove_scratch);
}

int sandbox_run(const uint8_t *data, size_t size, sandbox_mode mode) {
    sandbox_start();
    int wstatus = 0;
    bool in_time = false;
    // A run that passes its deadline gets a second chance: a loaded machine
    // can make a slow input look stuck.
    for (int attempt = 0; attempt < 2 && !in_time; attempt++) {
        write_program(data, size);
        report->finished = 0;
        report->status = 0;
        report->too_big = 0;
        report->counted = 0;
        std::fflush(nullptr);
        in_time = run_child(mode, wstatus);
        clean_scratch();
        if (!in_time && attempt == 0)
            std::fprintf(stderr, "zuv fuzz: a run took more than %u seconds, running it once more\n",
                         wall_seconds);
    }
    if (!in_time) {
        std::fprintf(stderr, "zuv fuzz sandbox: the run hung for %u seconds, twice\n", wall_seconds);
        remove_scratch();
        std::abort();
    }
    take_counters();
    if (report->finished || report->too_big) return report->status;
    // A scanner failure ends the process itself, with status 2.
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 2) return 2;
    if (WIFSIGNALED(wstatus))
        std::fprintf(stderr, "zuv fuzz sandbox: the run died of signal %d\n", WTERMSIG(wstatus));
    else
        std::fprintf(stderr, "zuv fuzz sandbox: the run ended abnormally with status %d\n",
                     WEXITSTATUS(wstatus));
    remove_scratch();
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    sandbox_start();
    return 0;
}

// Inside a child the program gets no shell, no sleeping and no files
// outside the scratch folder. The linker routes the interpreter's calls
// here (-Wl,--wrap=...); the fuzzer itself is left alone.
extern "C" {
// A failed allocation is the interpreter's to report ("Can't malloc ..."),
// and a small quarantine keeps each fork cheap.
const char *__asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024:quarantine_size_mb=16";
}

int __real_system(const char *);
FILE *__real_popen(const char *, const char *);
FILE *__real_fopen(const char *, const char *);
int __real_select(int, fd_set *, fd_set *, fd_set *, struct timeval *);
int __real_usleep(useconds_t);

int __wrap_system(const char *cmd) {
    if (!in_child) return __real_system(cmd);
    return cmd ? 127 << 8 : 0;
}

FILE *__wrap_popen(const char *cmd, const char *mode) {
    if (!in_child) return __real_popen(cmd, mode);
    errno = EPERM;
    return nullptr;
}

FILE *__wrap_fopen(const char *path, const char *mode) {
    // Few files, each small (RLIMIT_FSIZE): a run writes a few MB at most.
    static int writes = 0;
    if (in_child && path && mode && std::strpbrk(mode, "wa+")) {
        if (std::strchr(path, '/') || !std::strcmp(path, "zuv") || !std::strcmp(path, "prog.zuv")) {
            errno = EACCES;
            return nullptr;
        }
        if (++writes > 16) {
            errno = ENOSPC;
            return nullptr;
        }
    }
    return __real_fopen(path, mode);
}

int __wrap_select(int n, fd_set *r, fd_set *w, fd_set *e, struct timeval *tv) {
    // A pure sleep (no descriptors) returns at once.
    if (in_child && !r && !w && !e) return 0;
    return __real_select(n, r, w, e, tv);
}

int __wrap_usleep(useconds_t us) {
    if (in_child) return 0;
    return __real_usleep(us);
}
}
