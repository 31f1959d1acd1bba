#include "gui/bridge/application.h"

#include "base/install_paths.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

ZuvInterface::ZuvInterface(int argc_, char **argv_, const char *sig, zuv_entry entry_)
    : signature(sig ? sig : ""), argc(argc_), argv(argv_), entry(entry_) {
    host.argc = argc;
    host.argv = argv;
    host.signature = signature;
    host.socket_path = scripting_socket_path(signature);
    host.ready = toolkit_ready;
    host.owner = this;

    // Asynchronous signals go to the interpreter thread, where the program's
    // `on interrupt` handling lives; the first thread only waits.
    sigset_t set, old;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64u << 20);
    int rc = pthread_create(&thread, &attr, interpreter, this);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        std::printf("Can not start thread. Out of memory or maximum thread amount reached.\n");
        std::printf("Exiting now \n\n");
        std::fflush(stdout);
        std::exit(1);
    }
    // The interpreter thread names itself (cheaper than naming it from
    // here, which goes through /proc) and unblocks the signals for itself;
    // ours stay blocked.
}

ZuvInterface::~ZuvInterface() = default;

void *ZuvInterface::interpreter(void *list) {
    auto *self = static_cast<ZuvInterface *>(list);
    pthread_setname_np(pthread_self(), "ZuvInterpreter");
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) sigaddset(&set, s);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    self->entry(self->argc, self->argv, self);
    self->KillThread(0);
}

void ZuvInterface::Run() {
    bool toolkit_used = false;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        cond.wait(lock, [this] { return finished || gui_state == REQUESTED; });
        if (gui_state == REQUESTED) {
            // The toolkit's event loop must run in this thread; it returns
            // when the run ends (KillThread quits it).
            toolkit_used = true;
            lock.unlock();
            load_toolkit();
            lock.lock();
            if (gui_state == REQUESTED) {
                gui_state = FAILED;
                gui_failure = "The GUI module ended before it was ready";
                cond.notify_all();
            }
            continue;
        }
        break;
    }
    lock.unlock();
    // The interpreter thread has said it is finished and only waits now.
    if (toolkit_used) {
        // The toolkit's libraries stay loaded; ending here keeps their static
        // destructors from running after their objects have gone.
        std::fflush(nullptr);
        _exit(exit_code);
    }
}

void ZuvInterface::load_toolkit() {
    std::string path = gui_module_path();
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char *why = nullptr;
    zuvgui_main_fn module_main = nullptr;
    if (!handle) why = dlerror();
    else if (!(module_main = reinterpret_cast<zuvgui_main_fn>(dlsym(handle, "zuvgui_main")))) why = dlerror();
    if (!module_main) {
        std::string msg = "Can not load the GUI module: ";
        msg += why ? why : path;
        toolkit_ready(&host, false, msg.c_str());
        return;
    }
    // The MESSAGE SEND name is taken here and given up once the toolkit
    // has ended; the toolkit only listens on it.
    host.scripting_fd = claim_scripting_socket(host.socket_path);
    module_main(&host);
    release_scripting_socket(host.socket_path);
}

void ZuvInterface::toolkit_ready(gui_host *h, bool ok, const char *why) {
    auto *self = static_cast<ZuvInterface *>(h->owner);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->gui_state = ok ? READY : FAILED;
    if (!ok) self->gui_failure = why ? why : "The GUI could not be started";
    self->cond.notify_all();
}

void ZuvInterface::StartToolkit() {
    if (gui_state == READY) return;
    if (gui_state == NONE) {
        std::string why;
        if (!display_reachable(why)) {
            gui_state = FAILED;
            gui_failure = why;
        } else {
            std::unique_lock<std::mutex> lock(mutex);
            gui_state = REQUESTED;
            cond.notify_all();
            cond.wait(lock, [this] { return gui_state != REQUESTED; });
        }
    }
    if (gui_state != READY) ErrorGen(gui_failure.c_str());
}

void ZuvInterface::KillThread(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    exit_code = code;
    if (gui_state == READY) {
        gui_state = FAILED; // no further calls into the toolkit
        gui_failure = "The GUI has ended";
        host.shutdown();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    cond.notify_all();
    // The first thread ends the run; this one stops here without unwinding
    // (its stack goes with the process).
    for (;;) pause();
}

void ZuvInterface::Error(const char *name, const char *type) {
    std::fflush(stdout);
    std::fprintf(stderr, "---Error in %s, line %d: \"%s\" is not of type %s\n", current_file.c_str(),
                 current_line, name ? name : "", type ? type : "");
    std::fprintf(stderr, "---Error: Program stopped due to an error \n");
    KillThread(-1);
}

void ZuvInterface::ErrorGen(const char *message) {
    std::fflush(stdout);
    std::fprintf(stderr, "---Error in %s, line %d: %s\n", current_file.c_str(), current_line,
                 message ? message : "");
    std::fprintf(stderr, "---Error: Program stopped due to an error \n");
    KillThread(-1);
}

void ZuvInterface::SetCurrentLineNumber(int line, const char *library) {
    current_line = line;
    if (library && std::strcmp(library, "main") == 0) current_file = main_file_name;
    else current_file = library ? library : "";
}

void ZuvInterface::SetMainFileName(const char *name) { main_file_name = name ? name : ""; }
