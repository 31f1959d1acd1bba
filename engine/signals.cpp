// The handler that `on interrupt break` installs for SIGINT, SIGHUP,
// SIGQUIT, SIGABRT and SIGTERM.
#include <csignal>

#include <pthread.h>

#include "base/diagnostics.h"
#include "engine/flow.h"

static pthread_t interpreter_thread;
static bool interpreter_known = false;

// Called by the EXCEPTION command, which runs in the interpreter thread.
void note_interpreter_thread() {
    interpreter_thread = pthread_self();
    interpreter_known = true;
}

void signal_handler(int sig) {
    // A process signal may land in any thread (the toolkit's, say); the
    // fatal report and the end of the run belong to the interpreter thread.
    if (interpreter_known && !pthread_equal(pthread_self(), interpreter_thread)) {
        pthread_kill(interpreter_thread, sig);
        return;
    }
    signal(sig, SIG_DFL);
    if (program_state == 4) exit_process(1);
    const char *message = nullptr;
    switch (sig) {
    case SIGHUP: message = "received signal HANGUP, cannot proceed."; break;
    case SIGINT: message = "keyboard interrupt, cannot proceed."; break;
    case SIGQUIT: message = "received signal QUIT, cannot proceed."; break;
    case SIGABRT: message = "received signal ABORT, cannot proceed."; break;
    case SIGFPE: message = "floating point exception, cannot proceed."; break;
    case SIGSEGV: message = "segmentation fault, cannot proceed."; break;
    default: break; // SIGTERM: back to the default action, go on
    }
    if (message) error(FATAL, message);
}
