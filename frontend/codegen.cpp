// Code generation helpers for the grammar's actions, and the compile-time
// state they share with the flow-control commands.
#include "frontend/codegen.h"

#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/flow.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// Turns parser actions into commands: the create_ functions append one through add_command and
// fill in its operand, while the counters and flags below carry compile-time state between
// actions. Labels take a further step, joining a chain, an index and a set of names that later
// definitions are checked against. Break marks and switch ids track how deeply the code being
// parsed is nested.
int function_type = 0;
char *current_function = nullptr;
int exported = 0;
int tileol = 0;
int fi_pending = 0;
// yylineno itself is the scanner's; the parser counts lines in it.
command *firstref = nullptr;
command *lastdata = nullptr;
int missing_endsub = 0, missing_next = 0, missing_loop = 0, missing_wend = 0, missing_until = 0,
    missing_endif = 0;
int missing_endsub_line = 0, missing_next_line = 0, missing_loop_line = 0, missing_wend_line = 0,
    missing_until_line = 0, missing_endif_line = 0;

command *labelroot = nullptr;
command *labelhead = nullptr;
int in_loop = 0;

static std::vector<int> switch_ids;
static int max_switch_id = 0;
// Names on the label chain, for the duplicate check (labels, subs, links).
static std::unordered_set<std::string> label_names;

// The result sits in one static buffer, so the next call overwrites it and a caller must copy what
// it keeps; text past 199 characters is cut. With no current library, "x" becomes "main.x", and a
// local inside function "f" becomes "main.x@f". A name that already has a dot or an '@' does not
// get that part again.
const char *dotify(const char *name, bool local) {
    static char buffer[200];
    if (std::strchr(name, '.')) std::snprintf(buffer, sizeof buffer, "%s", name);
    else std::snprintf(buffer, sizeof buffer, "%s.%s", currlib ? currlib->short_name : "main", name);
    if (local && function_type != 0 && !std::strchr(buffer, '@') && current_function) {
        size_t len = std::strlen(buffer);
        std::snprintf(buffer + len, sizeof buffer - len, "@%s", current_function);
    }
    return buffer;
}

void create_pushdbl(double value) {
    command *c = add_command(PUSHDBL, nullptr);
    double *box = static_cast<double *>(my_malloc(sizeof(double)));
    *box = value;
    c->pointer = box;
}

void create_pushstr(const char *text) {
    command *c = add_command(PUSHSTR, nullptr);
    c->pointer = my_strdup(text ? text : "");
}

void create_function(int code) {
    command *c = add_command(FUNCTION, nullptr);
    c->tag = code;
}

// Appends at the tail, so the chain keeps definition order. The set stores its own copy of the
// name, and a command without a name is chained but not entered there.
void link_label(command *cmd) {
    if (labelhead) labelhead->chain = cmd;
    else labelroot = cmd;
    labelhead = cmd;
    index_label(cmd);
    if (cmd->name) label_names.insert(cmd->name);
}

bool label_exists(const char *name) { return label_names.count(name) != 0; }

command *create_label(const char *name, int type) {
    // Names starting with "***" skip the duplicate check, so they may repeat.
    bool generated = std::strncmp(name, "***", 3) == 0;
    if (!generated && label_exists(name)) {
        errorf(ERR, "duplicate %s '%s'", type == LABEL ? "label" : "subroutine", strip(name));
        return nullptr;
    }
    command *c = add_command(type, name);
    link_label(c);
    return c;
}

command *create_break_mark(int case_delta, int loop_delta) {
    command *c = add_command(BREAK_MARK, nullptr);
    // Packs both deltas into one int, each shifted by 2 so that -2 still gives a non-negative
    // part: case 0 and loop 1 give 2 + 16 * 3 = 50.
    c->tag2 = (case_delta + 2) + 16 * (loop_delta + 2);
    in_loop += loop_delta;
    return c;
}

// Ids start at 1 and are not reused after a pop, which leaves 0 to mean "outside any switch".
void push_switch_id() { switch_ids.push_back(++max_switch_id); }
void pop_switch_id() {
    if (!switch_ids.empty()) switch_ids.pop_back();
}
int get_switch_id() { return switch_ids.empty() ? 0 : switch_ids.back(); }

void report_missing(int level, const char *message) {
    if (missing_endif <= 0 && missing_next <= 0 && missing_wend <= 0 && missing_until <= 0 &&
        missing_loop <= 0)
        return;
    error(level, message);
    // Only the first open construct in this fixed order is named, so an open if hides an open
    // for-loop.
    if (missing_endif > 0)
        errorf(level, "if statement starting at line %d has seen no 'endif' yet", missing_endif_line);
    else if (missing_next > 0)
        errorf(level, "for-loop starting at line %d has seen no 'next' yet", missing_next_line);
    else if (missing_wend > 0)
        errorf(level, "while-loop starting at line %d has seen no 'wend' yet", missing_wend_line);
    else if (missing_until > 0)
        errorf(level, "repeat-loop starting at line %d has seen no 'until' yet", missing_until_line);
    else if (missing_loop > 0)
        errorf(level, "do-loop starting at line %d has seen no 'loop' yet", missing_loop_line);
}

void reset_parser_state() {
    function_type = 0;
    exported = 0;
    fi_pending = 0;
    missing_endsub = missing_next = missing_loop = missing_wend = missing_until = missing_endif = 0;
    in_loop = 0;
    // max_switch_id keeps counting, so later ids stay distinct from those already handed out.
    switch_ids.clear();
}
