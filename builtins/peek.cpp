// peek / peek$ keys. Unknown keys are errors; the result is then 0 or "".
#include "builtins/peek.h"

#include "console/curses_lib.h"
#include "console/streams.h"
#include "base/diagnostics.h"
#include "base/version.h"
#include "engine/command.h"
#include "gui/bridge/bridge.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Answers a program's queries by comparing a lower-cased key with known names; an unknown key
// reports an error and gives a neutral result. Numbers come from interpreter variables, curses or
// the toolkit, while texts are handed out as heap copies. The argument list is shared state: the
// text query consumes it and the numeric query gives the count still left. Bytes are read by
// stream number instead of key, after pending output has been flushed.
char **zuvargv = nullptr;
int zuvargc = 0;

// Writes into the caller's buffer, so a string literal must not be passed. The cast keeps bytes
// above 127 from reaching tolower as negative values.
static void lower(char *key) {
    for (char *p = key; *p; p++) *p = (char)std::tolower((unsigned char)*p);
}

static bool is(const char *key, const char *name) { return std::strcmp(key, name) == 0; }

double peek(char *key) {
    lower(key);
    // Until the screen has been set up, curses has its size as 0.
    if (is(key, "screenheight")) return curses_loaded() ? curses.LINES() : 0;
    if (is(key, "screenwidth")) return curses_loaded() ? curses.COLS() : 0;
    if (is(key, "argument") || is(key, "arguments")) return zuvargc;
    if (is(key, "version")) return ZUV_VERSION_NUMBER;
    if (is(key, "error")) return errorcode;
    if (is(key, "read_controls")) return read_controls;
    if (is(key, "isbound")) return is_bound;
    // Desktop, task bar and toolkit metrics come from the toolkit.
    static const struct {
        const char *key;
        double (*value)(ZuvInterface *);
    } gui_keys[] = {
        {"deskbarposition", zi_DeskbarPosition},
        {"deskbarexpanded", zi_DeskbarExpanded},
        {"deskbarwidth", zi_DeskbarWidth},
        {"deskbarheight", zi_DeskbarHeight},
        {"deskbar-x", zi_DeskbarX},
        {"deskbar-y", zi_DeskbarY},
        {"desktopwidth", zi_DesktopWidth},
        {"desktopheight", zi_DesktopHeight},
        {"scrollbarwidth", zi_ScrollbarWidth},
        {"menuheight", zi_MenuHeight},
        {"tabheight", zi_TabHeight},
    };
    for (const auto &k : gui_keys)
        if (is(key, k.key)) return k.value(zuv);
    // A leading '#' suggests a quoted stream number, as in peek("#1"), and gets its own hint.
    error(ERR, key[0] == '#' ? "don't use quotes when peeking into a file" : "invalid peek");
    return 0;
}

static const char *level_name(int level) {
    switch (level) {
    case DEBUG: return "debug";
    case NOTE: return "note";
    case WARNING: return "warning";
    case ERR: return "error";
    case FATAL: return "fatal";
    default: return "unkown";
    }
}

char *peek_string(char *key) {
    lower(key);
    if (is(key, "infolevel")) return my_strdup(level_name(infolevel));
    if (is(key, "error")) return my_strdup(errorstring);
    if (is(key, "library"))
        return my_strdup(current && current->library && current->library->short_name
                             ? current->library->short_name
                             : "main");
    if (is(key, "os")) return my_strdup("Haiku");
    if (is(key, "directory")) return my_strdup(appdirectory ? appdirectory : "");
    if (is(key, "refsreceived")) return my_strdup(zi_RefsReceived(zuv));
    if (is(key, "argument") || is(key, "arguments")) {
        // An exhausted list gives "", just as an empty argument does; the count from peek tells
        // them apart.
        if (zuvargc <= 0 || !zuvargv || !*zuvargv) return my_strdup("");
        // Pointer and count must move together: with arguments a and b, this returns a and the
        // count drops from 2 to 1.
        char *arg = my_strdup(*zuvargv);
        zuvargv++;
        zuvargc--;
        return arg;
    }
    error(ERR, "invalid peek");
    return my_strdup("");
}

char *peek_env(char *key, const char *name) {
    lower(key);
    if (is(key, "env") || is(key, "environment")) {
        // Only the key was lower-cased; name is looked up as given.
        const char *value = std::getenv(name);
        return my_strdup(value ? value : "");
    }
    error(ERR, "invalid peek");
    return my_strdup("");
}

double peek_stream(int stream) {
    FILE *f;
    if (stream == 0 || stream == CONSOLE_STREAM || stream == -CONSOLE_STREAM) {
        std::fflush(stdout);
        f = stdin;
    } else {
        if (!valid_stream(stream)) return 0;
        if (stream_modes[stream] != smREAD || !streams[stream]) {
            errorf(ERR, "stream %d not open for reading", stream);
            return 0;
        }
        // The program may be reading a file it also writes, so buffered bytes must get there
        // first.
        if (output_pending) flush_files();
        f = streams[stream];
    }
    // fgetc gives 0 to 255 for a byte, so -1 is unambiguous at the end.
    int c = std::fgetc(f);
    return c == EOF ? -1 : c;
}
