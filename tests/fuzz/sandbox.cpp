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
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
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
    volatile int finished;   // the run came back from the interpreter
    volatile int status;     // its exit status
    volatile int too_big;    // ended for using too much memory
};

child_report *report = nullptr;
bool in_child = false;
bool verbose = false;
unsigned wall_seconds = 10;
long step_budget = 20000;
size_t memory_limit = (size_t)1536 << 20;

// Pages shared with the children: the counter section and the bytes of
// other data that happen to lie on its first and last page.
uint8_t *shared_lo = nullptr, *shared_hi = nullptr;
uint8_t head_copy[65536], tail_copy[65536];
size_t head_len = 0, tail_len = 0;

// Plain byte copy: the pages hold redzones of other globals, which the
// sanitizer's memcpy would report.
__attribute__((no_sanitize("address"))) void raw_copy(void *to, const void *from, size_t n) {
    volatile uint8_t *d = static_cast<volatile uint8_t *>(to);
    const volatile uint8_t *s = static_cast<const volatile uint8_t *>(from);
    for (size_t i = 0; i < n; i++) d[i] = s[i];
}

[[noreturn]] void die(const char *what) {
    std::fprintf(stderr, "zuv fuzz sandbox: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

void share_counters() {
    if (!__start___sancov_cntrs || __stop___sancov_cntrs <= __start___sancov_cntrs) return;
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    uintptr_t lo = (uintptr_t)__start___sancov_cntrs & ~(page - 1);
    uintptr_t hi = ((uintptr_t)__stop___sancov_cntrs + page - 1) & ~(page - 1);
    size_t len = hi - lo;
    void *copy = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) die("mmap");
    raw_copy(copy, (void *)lo, len);
    void *fixed = mmap((void *)lo, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (fixed == MAP_FAILED) die("mmap shared counters");
    raw_copy((void *)lo, copy, len);
    munmap(copy, len);
    shared_lo = (uint8_t *)lo;
    shared_hi = (uint8_t *)hi;
    head_len = (size_t)(__start___sancov_cntrs - shared_lo);
    tail_len = (size_t)(shared_hi - __stop___sancov_cntrs);
    if (head_len > sizeof head_copy || tail_len > sizeof tail_copy) die("counter pages");
}

// Stops a child that piles up memory: a program may, the fuzzer may not.
void malloc_hook(const volatile void *, size_t size) {
    if (!in_child || size < ((size_t)1 << 20)) return;
    if (__sanitizer_get_current_allocated_bytes() > memory_limit) {
        report->too_big = 1;
        _exit(0);
    }
}

void clean_scratch() {
    DIR *d = opendir(".");
    if (!d) return;
    while (dirent *e = readdir(d)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..") || !std::strcmp(e->d_name, "zuv"))
            continue;
        unlink(e->d_name);
    }
    closedir(d);
}

char scratch[64];   // made by us, removed at exit

void remove_scratch() {
    if (in_child || !scratch[0]) return;
    if (chdir(scratch) == 0) clean_scratch();
    unlink("zuv");
    if (chdir("/") == 0) rmdir(scratch);
}

long env_number(const char *name, long fallback) {
    const char *v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    verbose = std::getenv("ZUV_FUZZ_VERBOSE") != nullptr;
    wall_seconds = (unsigned)env_number("ZUV_FUZZ_SECONDS", 10);
    step_budget = env_number("ZUV_FUZZ_STEPS", 20000);
    void *m = mmap(nullptr, sizeof(child_report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) die("mmap report");
    report = static_cast<child_report *>(m);
    char dir[] = "/tmp/zuvfuzz.XXXXXX";
    const char *given = std::getenv("ZUV_FUZZ_SCRATCH");
    if (given) {
        mkdir(given, 0700);
        if (chdir(given) != 0) die("chdir");
    } else {
        if (!mkdtemp(dir) || chdir(dir) != 0) die("scratch folder");
        std::snprintf(scratch, sizeof scratch, "%s", dir);
        std::atexit(remove_scratch);
    }
    // An empty file stands for the interpreter's own file: it opens, and
    // carries no bound program.
    FILE *self = std::fopen("zuv", "w");
    if (self) std::fclose(self);
    // No display: GUI statements end with the interpreter's own GUI error.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("TERM");
    __sanitizer_install_malloc_and_free_hooks(malloc_hook, nullptr);
    share_counters();
}

[[noreturn]] void child(sandbox_mode mode) {
    in_child = true;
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
    alarm(wall_seconds);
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
    report->finished = 1;
    _exit(0);
}

} // namespace

int sandbox_run(const uint8_t *data, size_t size, sandbox_mode mode) {
    setup();
    FILE *f = std::fopen("prog.zuv", "wb");
    if (!f) die("prog.zuv");
    if (size && std::fwrite(data, 1, size, f) != size) die("prog.zuv");
    std::fclose(f);
    report->finished = 0;
    report->status = 0;
    report->too_big = 0;
    if (shared_lo) {
        raw_copy(head_copy, shared_lo, head_len);
        raw_copy(tail_copy, __stop___sancov_cntrs, tail_len);
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) die("fork");
    if (pid == 0) child(mode);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR) die("waitpid");
    if (shared_lo) {
        raw_copy(shared_lo, head_copy, head_len);
        raw_copy(__stop___sancov_cntrs, tail_copy, tail_len);
    }
    clean_scratch();
    if (report->finished || report->too_big) return report->status;
    // A scanner failure ends the process itself, with status 2.
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 2) return 2;
    if (WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGALRM)
        std::fprintf(stderr, "zuv fuzz sandbox: the run hung for %u seconds\n", wall_seconds);
    else if (WIFSIGNALED(wstatus))
        std::fprintf(stderr, "zuv fuzz sandbox: the run died of signal %d\n", WTERMSIG(wstatus));
    else
        std::fprintf(stderr, "zuv fuzz sandbox: the run ended abnormally with status %d\n",
                     WEXITSTATUS(wstatus));
    std::abort();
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
