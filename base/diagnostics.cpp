// Reporting: every message of the interpreter passes through error_with_line,
// which filters by level, prints in one format, counts, and stops the run.
#include "base/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Each errorf call overwrites this, so a text left here lasts only until the next one.
char string[STRING_SIZE];

int program_state = 0;
int infolevel = WARNING;
// Starts at the least severe level, because error_with_line only ever lowers it.
int errorlevel = DEBUG;
int debug_count = 0, note_count = 0, warning_count = 0, error_count = 0;
int endreason = ENDREASON_NONE;
int exitcode = 0;
double compilation_start = 0, compilation_end = 0, execution_end = 0;
diag_hooks diagnostics;

// Indexed by level, so the order must match diag_level: level 4 gives "---Warning".
static const char *const prefixes[] = {"---Fatal",   "---Error", "---Info", "---Dump",
                                       "---Warning", "---Note",  "---Debug"};
static int first = 1;
static int lastline = 0;

static diag_position position() {
    // Outside states 2 and 3, or with the hook unset, the default position gives line -1 and no
    // location.
    diag_position (*hook)() = program_state == 2   ? diagnostics.compile_position
                              : program_state == 3 ? diagnostics.run_position
                                                   : nullptr;
    return hook ? hook() : diag_position{};
}

void error(int level, const char *message) { error_with_line(level, message, position().line); }

// The location always comes from the current state; `line` only decides
// whether one may be printed.
static bool location(const char **file, int *line) {
    diag_position p = position();
    if (!p.located) return false;
    *file = p.file;
    *line = p.line;
    return true;
}

void error_with_line(int level, const char *message, int line) {
    // Clamped because the level indexes prefixes below.
    if (level < 0) level = 0;
    if (level > DEBUG) level = DEBUG;
    bool printed = false;
    if (level <= infolevel) {
        printed = true;
        if (diagnostics.before_message) diagnostics.before_message();
        // Pushes out buffered program output first, so that it appears ahead of the message on a
        // shared terminal.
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
        // Must run before the state becomes 4 below, since it tests for state 3.
        if (program_state == 3 && level <= ERR && diagnostics.after_run_error) diagnostics.after_run_error();
        std::fflush(stderr);
    }
    // Lower is more severe. This and the state change below also apply to messages that infolevel
    // kept from being printed.
    if (level < errorlevel) errorlevel = level;
    if (level <= ERR) {
        program_state = 4;
        endreason = ENDREASON_ERROR;
        exitcode = 1;
    }
    // end_it does not return, so after_message is not called for a fatal error.
    if (level == FATAL) {
        std::fputs("---Immediate exit to system, due to a fatal error.\n", stderr);
        std::fflush(stderr);
        end_it();
    }
    if (printed && diagnostics.after_message) diagnostics.after_message();
}

void errorf(int level, const char *format, ...) {
    // Messages are built in a local buffer so that an argument pointing
    // into `string` is never overwritten while it is read.
    char buffer[STRING_SIZE];
    va_list ap;
    va_start(ap, format);
    // Longer messages are cut to STRING_SIZE - 1 characters.
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    std::memcpy(string, buffer, sizeof buffer);
    error(level, string);
}

// Drops everything through the first dot and from the next "@" on: "main.total@2" gives "total".
// The result sits in a static buffer that the next call overwrites, except at DEBUG, where the
// caller's own pointer comes back.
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
