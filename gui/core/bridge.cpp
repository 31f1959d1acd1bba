/*
 * Hands the interpreter's exit status, file name and current line to the application object, which
 * keeps them as shared state; the beep and the program folder work without it.
 */
#include "gui/core/bridge.h"

#include "gui/core/application.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

void zi_exit(int code, ZuvInterface *app) { app->KillThread(code); }

void zi_beep() {
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

const char *zi_GetApplicationDirectory(ZuvInterface *app) {
    static std::string dir;
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return dir.c_str();
    buf[n] = 0;
    dir = buf;
    std::string::size_type slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    return dir.c_str();
}

void zi_SetMainFileName(const char *name, ZuvInterface *app) { app->main_file_name = name ? name : ""; }

void zi_SetCurrentLineNumber(int line, const char *library, ZuvInterface *app) {
    app->current_line = line;
    app->current_library = library ? library : "";
}
