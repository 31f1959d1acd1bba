// The application object: one per process. Its constructor starts the
// interpreter thread "ZuvInterpreter"; Run() keeps the first thread for the
// toolkit, which is loaded only when a program uses its first GUI statement.
#pragma once

#include "gui/bridge/gui_call.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>

struct ZuvInterface;
// The interpreter thread's work, given by the program's entry.
using zuv_entry = int (*)(int argc, char **argv, ZuvInterface *app);

struct ZuvInterface {
    ZuvInterface(int argc, char **argv, const char *signature, zuv_entry entry);
    ~ZuvInterface();

    // First thread: returns when the interpreter has ended the run.
    void Run();
    // Interpreter thread: hands over the exit status, quits the windows and
    // ends the thread.
    [[noreturn]] void KillThread(int code);
    int GetErrorCode() const { return exit_code; }

    // The two fatal GUI errors: print both lines and end with status -1.
    [[noreturn]] void Error(const char *name, const char *type);
    [[noreturn]] void ErrorGen(const char *message);

    void SetCurrentLineNumber(int line, const char *library);
    void SetMainFileName(const char *name);

    // Interpreter thread: loads the toolkit on first use; stops the program
    // with a GUI error when it cannot be started.
    void StartToolkit();
    bool ToolkitRunning() const { return gui_state == READY; }

    gui_host host;
    std::string signature;
    std::string main_file_name;
    std::string current_file; // file named in GUI errors
    int current_line = -1;

private:
    static void *interpreter(void *self);
    void load_toolkit(); // first thread
    static void toolkit_ready(gui_host *host, bool ok, const char *why);

    int argc;
    char **argv;
    zuv_entry entry;
    pthread_t thread{};
    std::mutex mutex;
    std::condition_variable cond;
    bool finished = false;
    int exit_code = 0;

    enum { NONE, REQUESTED, READY, FAILED } gui_state = NONE;
    std::string gui_failure;
};

// Where a program with this signature accepts MESSAGE SEND.
std::string scripting_socket_path(const std::string &signature);
// A listening socket at path, or -1 when another running program holds the
// name or the folder is not private.
int claim_scripting_socket(const std::string &path);
// Removes the socket at the end of the run (only when it was claimed).
void release_scripting_socket(const std::string &path);

// Delivers text to the program with that signature: 0 delivered, 1 no such
// program, 3 no answer in time, 4 any other failure.
int message_send(const char *signature, const char *text);
// Whether a display can be reached; otherwise why not.
bool display_reachable(std::string &why);
