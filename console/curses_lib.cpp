#include "console/curses_lib.h"

#include "base/diagnostics.h"

#include <dlfcn.h>
#include <string>

CursesLib curses;

static bool loaded = false;

// Why the library could not be used; empty while it has not failed.
static std::string failure;

// The address of name in lib, or nullptr with failure set.
static void *lookup(void *lib, const char *name) {
    dlerror();
    void *p = dlsym(lib, name);
    if (!p) {
        const char *why = dlerror();
        failure = why ? why : std::string("no symbol ") + name;
    }
    return p;
}

static bool open_library() {
    void *lib = dlopen("libncursesw.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char *why = dlerror();
        failure = why ? why : "libncursesw.so.6";
        return false;
    }
    CursesLib found;
    bool complete = true;
#define ZUV_CURSES_LOOKUP(name) \
    if (complete) complete = (found.name = reinterpret_cast<decltype(found.name)>(lookup(lib, #name)));
    ZUV_CURSES_FUNCTIONS(ZUV_CURSES_LOOKUP)
#undef ZUV_CURSES_LOOKUP
    complete = complete && (found.stdscr_var = static_cast<WINDOW **>(lookup(lib, "stdscr"))) &&
               (found.LINES_var = static_cast<int *>(lookup(lib, "LINES"))) &&
               (found.COLS_var = static_cast<int *>(lookup(lib, "COLS")));
    if (!complete) {
        dlclose(lib);
        return false;
    }
    // The library stays loaded: its state lives as long as the screen, and
    // the screen is ended at exit.
    curses = found;
    return true;
}

bool curses_open() {
    if (loaded) return true;
    if (failure.empty()) loaded = open_library();
    if (!loaded) errorf(ERR, "could not load the terminal library (%s)", failure.c_str());
    return loaded;
}

bool curses_loaded() { return loaded; }
