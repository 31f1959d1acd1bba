// Checks of the fuzz sandbox itself (scripts/fuzz.sh runs them first):
//  - children stay sound while other threads of the fuzzer keep the
//    allocator busy (a child forked from such a process can start with the
//    allocator's lock held by a thread it does not have, and hang in its
//    first malloc);
//  - a child that never ends is killed at its deadline, run once more, and
//    then reported as a hang, with nothing left running.
#include "tests/fuzz/sandbox.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

int failures = 0;

void check(bool ok, const std::string &what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) failures++;
}

int run_text(const std::string &text, sandbox_mode mode) {
    return sandbox_run(reinterpret_cast<const uint8_t *>(text.data()), text.size(), mode);
}

// Allocates and frees without pause, so that at any moment some thread is
// likely to be inside the allocator.
void churn(std::atomic<bool> &stop, unsigned seed) {
    std::minstd_rand rng(seed);
    std::vector<void *> held(64, nullptr);
    while (!stop.load(std::memory_order_relaxed)) {
        size_t i = rng() % held.size();
        std::free(held[i]);
        held[i] = std::malloc(16 + rng() % 70000);
    }
    for (void *p : held) std::free(p);
}

void busy_allocator_runs() {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; t++) threads.emplace_back(churn, std::ref(stop), t + 1);
    const int runs = 300;
    int good = 0;
    for (int i = 0; i < runs; i++) {
        // Every run starts the interpreter's thread in the child.
        std::string text = "a$ = \"x\" + str$(" + std::to_string(i) + ")\nprint a$\n";
        if (run_text(text, i % 2 ? sandbox_mode::run : sandbox_mode::compile_only) == 0) good++;
    }
    stop = true;
    for (auto &t : threads) t.join();
    check(good == runs, std::to_string(good) + " of " + std::to_string(runs) +
                            " runs ended normally while 4 threads kept the allocator busy");
    check(run_text("print 1/\n", sandbox_mode::compile_only) == 1, "a syntax error gives status 1");
}

// Runs this program with "hang" and looks at how it ended.
void hang_is_reported() {
    // The sandbox works in a scratch folder: find this program by /proc.
    const char *self = "/proc/self/exe";
    int err[2];
    if (pipe(err) != 0) std::abort();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    char a1[] = "hang";
    char *argv[] = {const_cast<char *>(self), a1, nullptr};
    auto started = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, self, &fa, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&fa);
    close(err[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(err[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
    close(err[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fputs(text.c_str(), stdout);
    check(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGABRT, "a hanging run aborts the fuzzer");
    check(text.find("running it once more") != std::string::npos &&
              text.find("the run hung for 2 seconds, twice") != std::string::npos,
          "it is tried twice, then reported as a hang");
    check(took >= 4 && took < 60, "it ends after its two deadlines (" + std::to_string(took) + " s)");
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && !std::strcmp(argv[1], "hang")) {
        // No step budget: the loop below never ends by itself.
        setenv("ZUV_FUZZ_STEPS", "-1", 1);
        setenv("ZUV_FUZZ_SECONDS", "2", 1);
        run_text("do\nloop\n", sandbox_mode::run);
        return 0;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The whole check has a deadline of its own.
    alarm(300);
    sandbox_start();
    busy_allocator_runs();
    hang_is_reported();
    std::printf(failures ? "sandbox check: %d FAILED\n" : "sandbox check: all passed\n", failures);
    return failures ? 1 : 0;
}
