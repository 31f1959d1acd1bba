/*
 * Runs the interpreter on a thread of its own while the first thread waits for its end. The
 * constructor starts the thread, which passes through mmain and ends in KillThread; that stores
 * the status and sets finished under the mutex, then wakes Run(), which joins the thread.
 * GetErrorCode() takes no lock, so read it after Run() returns.
 */
#include "gui/core/application.h"

#include <csignal>
#include <cstdio>

int mmain(int argc, char **argv, ZuvInterface *application);

ZuvInterface::ZuvInterface(int argc_, char **argv_, const char *sig)
    : signature(sig), argc(argc_), argv(argv_) {
    // Asynchronous signals go to the interpreter thread, where the program's
    // `on interrupt` handling lives; the first thread only waits.
    sigset_t set, old;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64u << 20);
    pthread_create(&thread, &attr, interpreter, this);
    pthread_attr_destroy(&attr);
    pthread_setname_np(thread, "ZuvInterpreter");
    // The interpreter thread inherited the unblocked mask; keep ours blocked.
}

ZuvInterface::~ZuvInterface() = default;

void *ZuvInterface::interpreter(void *list) {
    auto *self = static_cast<ZuvInterface *>(list);
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) sigaddset(&set, s);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    mmain(self->argc, self->argv, self);
    self->KillThread(0);
}

void ZuvInterface::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    // The test of finished also covers a program that ended before this wait began.
    cond.wait(lock, [this] { return finished; });
    lock.unlock();
    pthread_join(thread, nullptr);
}

void ZuvInterface::KillThread(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    {
        std::lock_guard<std::mutex> lock(mutex);
        exit_code = code;
        finished = true;
    }
    cond.notify_all();
    // Ends the calling thread, so no other thread may call this.
    pthread_exit(nullptr);
}
