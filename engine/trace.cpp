// Debug trace of the executor: each command's name and the top of the
// value stack, and where a message of the compiler or the run is located.
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cstdio>
#include <cstring>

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
    if (type >= 0 && type < COMMAND_TYPES) {
        if (name && *name) add("%s '%s' (%s) ", label, explanation[type], name);
        else add("%s '%s' ", label, explanation[type]);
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
            case stSTRING: {
                const char *t = e->owner && !e->pointer ? referenced_text(e) : e->pointer;
                add("'%s'", t ? t : "");
                break;
            }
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

// A message of the run is located at the command being executed; an error
// is followed by the chain of subroutine calls.
static diag_position run_position() {
    diag_position p;
    if (current && current->line > 0) {
        p.line = current->line;
        if (current->library) {
            p.located = true;
            p.file = current->library->path;
        }
    }
    return p;
}

static const bool run_hooks = [] {
    diagnostics.run_position = run_position;
    diagnostics.after_run_error = [] { dump_sub(1); };
    return true;
}();
