// The statement wrappers: pop the statement's arguments (the last one
// first), record line and library for error messages, and call the bridge.
#include "gui/bridge/wrappers.h"

#include "engine/function_codes.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/gui_table.h"
#include "engine/stack.h"
#include "gui/bridge/application.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/gui_call.h"
#include "gui/bridge/gui_types.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using bridge_fn = void (*)(gui_call &, ZuvInterface *);

const char *library_name(const command *cmd) {
    return cmd && cmd->library && cmd->library->short_name ? cmd->library->short_name : "main";
}

bool pop_arguments(gui_call &c, const char *args) {
    int ns = 0, nn = 0;
    for (const char *p = args; *p; p++) (*p == 's' ? ns : nn)++;
    c.nstr = ns;
    c.nnum = nn;
    for (int i = int(std::strlen(args)) - 1; i >= 0; i--) {
        if (args[i] == 's') {
            stackentry *e = pop(stSTRING);
            if (!e) return false;
            c.str[--ns] = e->pointer ? e->pointer : "";
        } else {
            stackentry *e = pop(stNUMBER);
            if (!e) return false;
            c.num[--nn] = e->value;
        }
    }
    return true;
}

// Target resolved once per command: while the view registry is unchanged
// (it changes too when a list or drop box comes or goes), later runs of the
// command hand their work to the toolkit without waiting for it. Drawing
// and adding items to a list can fail only in finding their target.
struct target_cache {
    std::string id;
    void *view = nullptr;
    unsigned generation = 0;
};

// Which string argument names the target of a statement that may go
// unattended, and which one is its text (-1: none).
bool unattended(int op, int nstr, int &target, int &text) {
    switch (op) {
    case DRAWDOT:
    case DRAWLINE:
    case DRAWCIRCLE:
    case DRAWELLIPSE:
    case DRAWCURVE:
    case DRAWRECT:
        target = nstr - 1;
        text = -1;
        return true;
    case DRAWTEXT:
        target = nstr - 1;
        text = 0;
        return true;
    case LISTBOXADD1:
    case CREATEITEM:
    case TREEBOX2:
        target = 0;
        text = 1;
        return true;
    default: return false;
    }
}

void unattended_statement(command *cmd, ZuvInterface *app, gui_call &c, bridge_fn bridge, int target_arg,
                          int text_arg) {
    const char *target = c.str[target_arg];
    auto *cache = static_cast<target_cache *>(cmd->symbol);
    if (cache && app->ToolkitRunning() && cache->generation == app->host.generation() &&
        cache->id == target) {
        c.target = cache->view;
        if (text_arg >= 0) c.text = c.str[text_arg];
        for (int i = 0; i < c.nstr; i++) c.str[i] = nullptr; // the stack moves on
        app->host.post(std::move(c));
        return;
    }
    bridge(c, app);
    if (c.resolved) {
        if (!cache) cmd->symbol = cache = new target_cache;
        cache->id = target;
        cache->view = c.resolved;
        cache->generation = app->host.generation();
    }
}

void statement(command *cmd, ZuvInterface *app, int op, const char *args, bridge_fn bridge) {
    gui_call c;
    c.op = op;
    if (!pop_arguments(c, args)) return;
    zi_SetCurrentLineNumber(cmd->line, library_name(cmd), app);
    int target_arg, text_arg;
    if (unattended(op, c.nstr, target_arg, text_arg)) {
        unattended_statement(cmd, app, c, bridge, target_arg, text_arg);
        return;
    }
    bridge(c, app);
    if (op == OPENWIN) winopened++;
    if (op == CLOSEWIN && c.number == 1) winopened--;
}

#define DEFINE_WRAPPER(type, wrapper, bridge, args, how, form) \
    void wrapper(command *cmd) { statement(cmd, zuv, type, args, bridge); }
ZUV_GUI_STATEMENTS(DEFINE_WRAPPER)
#undef DEFINE_WRAPPER

struct wrapper_table {
    wrapper_table() {
#define ROW(type, wrapper, bridge, args, how, form) gui_wrappers[type] = wrapper;
        ZUV_GUI_STATEMENTS(ROW)
#undef ROW
    }
};

// Function wrappers: the dispatcher has popped the arguments already.
using function_wrapper = void (*)(gui_call &, ZuvInterface *, int, const char *);

#define DEFINE_FN_WRAPPER(code, wrapper, bridge, args, result, how, form)         \
    void wrapper(gui_call &c, ZuvInterface *app, int line, const char *library) { \
        zi_SetCurrentLineNumber(line, library, app);                              \
        bridge(c, app);                                                           \
    }
ZUV_GUI_FUNCTIONS(DEFINE_FN_WRAPPER)
#undef DEFINE_FN_WRAPPER

struct function_row {
    function_wrapper wrapper = nullptr;
    const char *args = "";
    bool string_result = false;
};

struct function_table {
    function_row f[GUI_OPERATIONS - GUI_FUNCTION_BASE];
    function_table() {
#define ROW(code, wrapper, bridge, args, result, how, form) f[code] = {wrapper, args, #result[0] == 's'};
        ZUV_GUI_FUNCTIONS(ROW)
#undef ROW
    }
};
const function_table functions;

} // namespace

static const wrapper_table fill_wrappers;

bool gui_function(int code, int argc, stackentry *const *argv, command *cmd) {
    if (code < 0 || code >= GUI_OPERATIONS - GUI_FUNCTION_BASE) return false;
    const function_row &row = functions.f[code];
    if (!row.wrapper) return false;
    gui_call c;
    c.op = GUI_FUNCTION_BASE + code;
    int i = 0;
    for (const char *p = row.args; *p; p++, i++) {
        const stackentry *e = i < argc ? argv[i] : nullptr;
        if (*p == 's') c.str[c.nstr++] = e && e->type == stSTRING && e->pointer ? e->pointer : "";
        else c.num[c.nnum++] = e && e->type == stNUMBER ? e->value : 0;
    }
    // The polling functions give the toolkit threads time to run.
    if (code == fGETMESSAGES || code == fGETMOUSEIN || code == fGETMOUSEMESSAGES || code == fKEYBOARDMESSAGES)
        usleep(20000);
    row.wrapper(c, zuv, cmd ? cmd->line : current ? current->line : 0, library_name(cmd ? cmd : current));
    if (row.string_result) push_string_owned(my_strdup(c.result.c_str()));
    else if (code == fDRAWGET1 || code == fDRAWGET2) push_number(c.number); // text widths keep their fraction
    else
        push_number(c.number >= 2147483647.0    ? 2147483647.0
                    : c.number <= -2147483648.0 ? -2147483648.0
                                                : double(int(c.number)));
    return true;
}
