// Reporting: every message of the interpreter passes through error_with_line,
// which filters by level, prints in one format, counts, and stops the run.
#include "base/diagnostics.h"

#include "console/console.h"
#include "driver/state.h"
#include "engine/command.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char string[STRING_SIZE];

extern int yylineno;

static const char *const prefixes[] = {"---Fatal", "---Error", "---Info", "---Dump",
                                       "---Warning", "---Note", "---Debug"};
static int first = 1;
static int lastline = 0;

void error(int level, const char *message) {
    int line = -1;
    if (program_state == 2)
        line = yylineno;
    else if (program_state == 3)
        line = (current && current->line > 0) ? current->line : -1;
    error_with_line(level, message, line);
}

// The location always comes from the current state; `line` only decides
// whether one may be printed.
static bool location(const char **file, int *line) {
    if (program_state == 2 && currlib) {
        *file = currlib->path;
        *line = yylineno;
        return true;
    }
    if (program_state == 3 && current && current->line > 0 && current->library) {
        *file = current->library->path;
        *line = current->line;
        return true;
    }
    return false;
}

void error_with_line(int level, const char *message, int line) {
    if (level < 0) level = 0;
    if (level > DEBUG) level = DEBUG;
    bool printed = false;
    if (level <= infolevel) {
        printed = true;
        if (curinized) screen_to_normal();
        std::fflush(stdout);
        std::fputs(prefixes[level], stderr);
        switch (level) {
        case ERR: error_count++; break;
        case WARNING: warning_count++; break;
        case NOTE: note_count++; break;
        case DEBUG: debug_count++; break;
        default: break;
        }
        const char *file = nullptr;
        int where = 0;
        if (line >= 0 && location(&file, &where)) {
            if (first || where != lastline) std::fprintf(stderr, " in %s, line %d", file ? file : "", where);
            lastline = where;
            first = 0;
        }
        std::fprintf(stderr, ": %s\n", message);
        if (program_state == 3 && level <= ERR) dump_sub(1);
        std::fflush(stderr);
    }
    if (level < errorlevel) errorlevel = level;
    if (level <= ERR) {
        program_state = 4;
        endreason = ENDREASON_ERROR;
        exitcode = 1;
    }
    if (level == FATAL) {
        std::fputs("---Immediate exit to system, due to a fatal error.\n", stderr);
        std::fflush(stderr);
        end_it();
    }
    if (printed && curinized) screen_to_program();
}

void errorf(int level, const char *format, ...) {
    // Messages are built in a local buffer so that an argument pointing
    // into `string` is never overwritten while it is read.
    char buffer[STRING_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    std::memcpy(string, buffer, sizeof buffer);
    error(level, string);
}

const char *strip(const char *name) {
    static char buffer[300];
    if (!name) return "";
    if (infolevel >= DEBUG) return name;
    const char *dot = std::strchr(name, '.');
    const char *start = dot ? dot + 1 : name;
    size_t n = std::strcspn(start, "@");
    if (n >= sizeof buffer) n = sizeof buffer - 1;
    std::memcpy(buffer, start, n);
    buffer[n] = 0;
    return buffer;
}

// Debug trace of one command: its name and the top of the value stack.
void std_diag(const char *label, int type, const char *name) {
    if (infolevel < DEBUG) return;
    char buffer[STRING_SIZE];
    size_t used = 0;
    auto add = [&](const char *fmt, auto... args) {
        if (used < sizeof buffer) {
            int n = std::snprintf(buffer + used, sizeof buffer - used, fmt, args...);
            if (n > 0) used += (size_t)n < sizeof buffer - used ? (size_t)n : sizeof buffer - used - 1;
        }
    };
    if (type >= 0 && type <= 271) {
        if (name && *name)
            add("%s '%s' (%s) ", label, explanation[type], name);
        else
            add("%s '%s' ", label, explanation[type]);
    } else {
        add("%s Illegal %d ", label, type);
    }
    if (stackhead && stackhead->next) {
        add("t[");
        stackentry *e = stackhead->next;
        int shown = 0;
        for (; e && shown < 5; e = e->next, shown++) {
            if (shown) add(",");
            switch (e->type) {
            case stGOTO: add("goto"); break;
            case stSTRING: add("'%s'", e->pointer ? e->pointer : ""); break;
            case stSTRINGARRAYREF:
            case stNUMBERARRAYREF: add("%s()", e->pointer ? e->pointer : "ARRAY"); break;
            case stNUMBER: add("%g", e->value); break;
            case stLABEL: add("label"); break;
            case stRETADD: add("retadd"); break;
            case stRETADDCALL: add("retaddcall"); break;
            case stFREE: add("free"); break;
            case stROOT: add("root"); break;
            case stSWITCH_MARK: add("switch_mark"); break;
            case stSWITCH_STRING: add("switch_string"); break;
            case stSWITCH_NUMBER: add("switch_number"); break;
            default: add("unknown"); break;
            }
        }
        int more = 0;
        for (; e; e = e->next) more++;
        if (more) add(";+%d", more);
        add("]b");
    }
    std::memcpy(string, buffer, sizeof buffer);
    error(DEBUG, string);
}

// The `error` statement reports at the line of the innermost call.
void do_error(command *cmd) {
    stackentry *e = pop(stSTRING);
    for (stackentry *s = stackhead->next; s; s = s->next) {
        if (s->type == stRETADDCALL) {
            command *call = reinterpret_cast<command *>(s->pointer);
            if (call) {
                cmd->line = call->line;
                cmd->library = call->library;
            }
            break;
        }
    }
    error(ERR, e->pointer ? e->pointer : "");
}
