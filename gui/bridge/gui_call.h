// One GUI statement or function on its way from the interpreter thread to
// the toolkit thread, and the interface between the interpreter and the
// separately loaded toolkit module. Plain C++: both sides include it.
#pragma once

#include <mutex>
#include <string>

constexpr int GUI_MAX_NUMBERS = 10;
constexpr int GUI_MAX_STRINGS = 8;

enum class gui_status { ok, general_error, type_error };

struct gui_call {
    int op = 0; // command type, or GUI_FUNCTION_BASE + code
    int nnum = 0, nstr = 0;
    double num[GUI_MAX_NUMBERS] = {};      // numeric arguments in source order
    const char *str[GUI_MAX_STRINGS] = {}; // string arguments in source order
    std::string text;                      // owned text of a call that is not waited for
    void *target = nullptr;                // drawing target resolved by an earlier call
    int measured = -1;                     // a list row's width, measured before it was handed over

    // Results, filled on the toolkit side.
    double number = 0;
    std::string result;
    gui_status status = gui_status::ok;
    std::string message;      // general error: message; type error: identifier
    std::string type_word;    // type error: the expected kind
    void *resolved = nullptr; // drawing target this call resolved
};

// Filled partly by the interpreter side before loading the module and partly
// by the module's entry point.
struct gui_host {
    int argc = 0;
    char **argv = nullptr;
    std::string signature;
    std::string socket_path; // where this program accepts MESSAGE SEND
    int scripting_fd = -1;   // listening there (-1: another program has the name)
    std::mutex refs_lock;    // guards refs: written by the toolkit thread
    std::string refs;        // path of the last file handed to the program

    // Set by the module. `call` runs c on the toolkit thread and returns when
    // it is done; `post` queues c behind every earlier call without waiting.
    void (*call)(gui_call *c) = nullptr;
    void (*post)(gui_call &&c) = nullptr;
    unsigned (*generation)() = nullptr; // changes whenever the view registry changes
    void (*shutdown)() = nullptr;       // quit every window, then the event loop

    // Set by the interpreter side: the module reports whether it started.
    void (*ready)(gui_host *host, bool ok, const char *why) = nullptr;
    void *owner = nullptr;
};

// The module's entry point, run in the process's first thread; it returns
// when the toolkit's event loop has ended.
extern "C" int zuvgui_main(gui_host *host);
using zuvgui_main_fn = int (*)(gui_host *);
