// Subroutine calls at run time: argument passing on the value stack,
// locals, statics, array parameters, return values and execute().
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/calls.h"
#include "engine/quick_calls.h"
#include "engine/quick_switch.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"
#include "engine/symbols.h"

// The return address was just pushed above the arguments. Move it directly
// below the nearest "nothing" marker and reverse the arguments, so the
// first argument is on top:  B M a1..an R  becomes  B R M an..a1.
// Pure relinking: a call allocates nothing here.
static bool reorder_call_stack() {
    stackentry *ret = stackhead->next;
    stackentry *mark = ret->next;
    while (mark && mark->type != stFREE && mark != stackroot) mark = mark->next;
    if (!mark || mark->type != stFREE) return false;

    stackentry *below = mark->next;
    stackentry *first = mark->prev; // a1, or ret when there are no arguments
    stackentry *last = ret->next;   // an, or mark
    stackentry *top;
    if (first == ret) {
        top = mark;
        mark->prev = stackhead;
    } else {
        for (stackentry *p = first;;) {
            stackentry *up = p->prev;
            stackentry *t = p->prev;
            p->prev = p->next;
            p->next = t;
            if (p == last) break;
            p = up;
        }
        last->next = mark;
        first->prev = stackhead;
        mark->prev = last;
        top = first;
    }
    mark->next = ret;
    ret->prev = mark;
    ret->next = below;
    below->prev = ret;
    stackhead->next = top;
    return true;
}

static const char *call_target(const command *cmd) {
    if (cmd->pointer) return (const char *)cmd->pointer;
    return cmd->name ? cmd->name : "";
}

void call_subroutine(command *cmd) {
    if (!push_return_address(stRETADDCALL, cmd)) return;
    if (!reorder_call_stack()) {
        error(ERR, "invalid subroutine call: no argument list on stack");
        return;
    }
    if (cmd->type == QCALL && cmd->jump) {
        current = cmd->jump;
        return;
    }
    const char *name = call_target(cmd);
    command *target = find_label(name, smSUB | smLINK | smLABEL);
    const char *dot = strchr(name, '.');
    if (!target && dot) {
        // A name missing from its library may be an exported subroutine.
        std::string link = std::string("main") + dot;
        target = find_label(link.c_str(), smLINK);
    }
    if (!target) {
        errorf(ERR, "can't find %s '%s'%s", "subroutine", strip(name),
               strchr(name, '@') ? " (not in this sub)" : "");
        return;
    }
    cmd->jump = target;
    cmd->type = QCALL;
    current = target;
}

void execute(command *cmd) {
    // The name is the entry directly above the nearest "nothing" marker.
    stackentry *mark = stackhead->next;
    while (mark && mark->type != stFREE && mark != stackroot) mark = mark->next;
    if (!mark || mark->type != stFREE || mark->prev == stackhead) {
        error(ERR, "need a string as a function name");
        return;
    }
    stackentry *entry = mark->prev;
    if (entry->type != stSTRING) {
        error(ERR, "need a string as a function name");
        return;
    }
    const char *given = entry->pointer ? entry->pointer : "";
    size_t len = strlen(given);
    bool string_name = len > 0 && given[len - 1] == '$';
    if (cmd->type == EXECUTE && string_name) {
        errorf(ERR, "expecting the name of a numeric function (not '%s')", given);
        return;
    }
    if (cmd->type == EXECUTE2 && !string_name) {
        errorf(ERR, "expecting the name of a string function (not '%s')", given);
        return;
    }
    std::string full = cmd->pointer ? (const char *)cmd->pointer : "";
    full += given;
    // The name entry becomes the argument-list marker of the call.
    my_free(entry->pointer);
    entry->pointer = nullptr;
    entry->type = stFREE;

    command *target = find_label(full.c_str(), smSUB);
    if (!target) {
        errorf(ERR, "subroutine '%s' not defined", full.c_str());
        return;
    }
    if (!push_return_address(stRETADDCALL, cmd)) return;
    reorder_call_stack();
    current = target;
}

void function_or_array(command *cmd) {
    // Decided once; the executor then runs the converted command.
    bool is_string = cmd->type == STRINGFUNCTION_OR_ARRAY;
    if (find_label(cmd->name, smSUB | smLINK)) {
        if (infolevel >= DEBUG) error(DEBUG, "converting FUNCTION_OR_ARRAY to FUNCTION");
        cmd->type = CALL;
    } else {
        if (infolevel >= DEBUG) error(DEBUG, "converting FUNCTION_OR_ARRAY to ARRAY");
        cmd->type = DOARRAY;
        cmd->tag2 = is_string ? 2 : 0;
        cmd->tag = -1;
    }
}

void pushsymlist_cmd(command *) { pushsymlist(); }
void popsymlist_cmd(command *) { popsymlist(); }

const uint64_t main_epoch = 1;
uint64_t last_epoch = main_epoch;

// Number of commands on the reference chain starting after `cmd`; the
// exit sequences point back to the chain's start, so stop on coming round.
static int chain_length(const command *cmd) {
    const command *start = cmd->ref_next;
    if (!start) return 0;
    int n = 1, limit = commandcount;
    for (const command *p = start->ref_next; p && p != start && n <= limit; p = p->ref_next) n++;
    return n;
}

// The reference chain runs through the subroutine's named commands, from
// its entry CLEARREFS; the exit sequences point back to that one. Instead
// of clearing every cache on the chain, the subroutine's epoch is renewed:
// a cache filled before holds an older stamp and is resolved again. The
// chain is walked once, on the first entry, to point its commands at the
// epoch.
void clearrefs(command *cmd) {
    command *entry = cmd->ref_next && cmd->ref_next->type == CLEARREFS ? cmd->ref_next : cmd;
    if (entry->cache_epoch != &entry->cache_stamp) {
        entry->cache_epoch = &entry->cache_stamp;
        int n = 0, limit = commandcount;
        for (command *p = entry->ref_next; p && p != entry && n <= limit; p = p->ref_next, n++)
            p->cache_epoch = &entry->cache_stamp;
    }
    entry->cache_stamp = ++last_epoch;
    if (infolevel >= DEBUG) errorf(DEBUG, "removed references from %d symbols", chain_length(cmd));
}

void makelocal(command *cmd) {
    if (cmd->name_pooled && infolevel < DEBUG && !quick_off[QF_CALL]) {
        if (!find_current(cmd->name, cmd->tag)) {
            add_current(cmd->name, cmd->tag);
            return;
        }
    }
    if (get_command_sym(cmd, cmd->tag, 4)) {
        errorf(ERR, "local variable '%s' already defined within this subroutine", strip(cmd->name));
        return;
    }
    get_command_sym(cmd, cmd->tag, 2);
}

void makestatic(command *cmd) {
    static std::string local; // reused, so no allocation per call
    const char *full = cmd->name ? cmd->name : "";
    local.assign(full, strcspn(full, "@"));
    if (get_sym(local.c_str(), cmd->tag, 4)) {
        errorf(ERR, "static variable '%s' already defined within this subroutine", strip(local.c_str()));
        return;
    }
    symbol *global = get_sym(full, cmd->tag, 3);
    symbol *alias = get_sym(local.c_str(), cmd->tag, 2);
    link_symbols(alias, global);
}

void numparam(command *cmd) {
    int n = count_args(false);
    if (n < 0) n = -n;
    symbol *s = nullptr;
    if (cmd->name_pooled && infolevel < DEBUG && !quick_off[QF_STACK]) {
        s = find_current(cmd->name, syNUMBER);
        if (!s) s = add_current(cmd->name, syNUMBER);
    } else {
        s = get_command_sym(cmd, syNUMBER, 2);
    }
    if (s) s->value = n;
}

static const char *require_desc(int type) {
    switch (type) {
    case stSTRING: return "string";
    case stNUMBER: return "number";
    case stSTRINGARRAYREF: return "string array";
    case stNUMBERARRAYREF: return "numeric array";
    case stFREE: return "nothing";
    default: return "something strange";
    }
}

void require(command *cmd) {
    int want = cmd->tag;
    stackentry *top = stackhead->next;
    if (top->type == want) return;
    if (top->type == stFREE) {
        // Missing trailing arguments take default values.
        switch (want) {
        case stSTRING: push_string_copy(""); return;
        case stNUMBER: push_number(0); return;
        case stSTRINGARRAYREF:
        case stNUMBERARRAYREF: {
            stackentry *e = push();
            e->type = want;
            e->pointer = nullptr;
            return;
        }
        default: break;
        }
    }
    errorf(ERR, "invalid subroutine call: %s expected, %s supplied", require_desc(want),
           require_desc(top->type));
}

void arraylink(command *cmd) {
    const char *name = cmd->name ? cmd->name : "";
    if (get_sym(name, syARRAY, 4)) {
        errorf(ERR, "'%s()' already defined within this subroutine", strip(name));
        return;
    }
    stackentry *ref = pop(cmd->tag);
    symbol *outer = ref->pointer ? get_sym(ref->pointer, syARRAY, 1) : nullptr;
    symbol *local = get_sym(name, syARRAY, 2);
    if (outer && outer->pointer) {
        link_symbols(local, outer); // passed by reference
        return;
    }
    local->pointer = create_array(cmd->tag == stNUMBERARRAYREF ? 'd' : 's', 0);
    if (infolevel >= DEBUG) errorf(DEBUG, "creating 0-dimensional dummy array '%s()'", name);
}

void pusharrayref(command *cmd) {
    stackentry *e = push();
    e->type = cmd->tag;
    e->pointer = my_strdup(cmd->name ? cmd->name : "");
}

void retval(command *cmd) {
    int kind = cmd->tag;    // 0 none, 1 number, 2 string
    int wanted = cmd->tag2; // 1 numeric subroutine, 2 string subroutine
    if (kind != 0 && kind != wanted) {
        errorf(ERR, "subroutine returns %s but should return %s", kind == 2 ? "a string" : "a number",
               wanted == 2 ? "a string" : "a number");
        return;
    }
    if (kind == 0) {
        if (wanted == 2) push_string_copy("");
        else push_number(0);
    }
    if (infolevel >= DEBUG) {
        stackentry *top = stackhead->next;
        if (top->type == stNUMBER) errorf(DEBUG, "subroutine returns number %g", top->value);
        else if (top->type == stSTRING)
            errorf(DEBUG, "subroutine returns string '%s'", top->pointer ? top->pointer : "");
        else errorf(DEBUG, "subroutine returns something strange (%d)", top->type);
    }
    swap(); // the value goes below the return address
}

// ---- Quick calls ------------------------------------------------------
// A subroutine's entry is USER_FUNCTION, PUSHSYMLIST, CLEARREFS, NUMPARAM,
// then per parameter REQUIRE, MAKELOCAL (or ARRAYLINK) and the pop into
// the local, then REQUIRE of the marker and POP. When every parameter is a
// number or a string, the plan below says what that sequence does, so a
// call supplying exactly those can do it at once.

static std::vector<std::unique_ptr<call_plan>> plans; // owned for the run

call_plan::~call_plan() {
    while (symstack *l = spare) {
        spare = l->next;
        for (symbol *s = l->first; s;) {
            symbol *next = s->next;
            my_free(s);
            s = next;
        }
        my_free(l);
    }
}

const call_plan *read_plan(command *target) {
    plans.push_back(std::make_unique<call_plan>());
    call_plan *p = plans.back().get();
    command *c = target->next;
    if (target->type != USER_FUNCTION || !c || c->type != PUSHSYMLIST) return p;
    c = c->next;
    if (!c || c->type != CLEARREFS || (c->ref_next && c->ref_next->type == CLEARREFS)) return p;
    p->entry = c;
    c = c->next;
    if (!c || c->type != NUMPARAM || !c->name) return p;
    p->keys[0] = pooled_name(c);
    p->types[0] = syNUMBER;
    int n = 0;
    for (c = c->next; c && c->type == REQUIRE && c->tag != stFREE; c = c->next->next->next) {
        command *local = c->next, *store = local ? local->next : nullptr;
        if (!store || local->type != MAKELOCAL || !local->name || !store->name || n == PLAN_PARAMS) return p;
        int type = c->tag == stNUMBER ? syNUMBER : c->tag == stSTRING ? sySTRING : -1;
        int pop = type == syNUMBER ? POPDBLSYM : POPSTRSYM;
        if (type < 0 || local->tag != type || store->type != pop) return p;
        const char *name = pooled_name(local);
        if (pooled_name(store) != name) return p;
        // A repeated name is an error of MAKELOCAL's: left to it.
        for (int i = 0; i <= n; i++)
            if (p->keys[i] == name && p->types[i] == type) return p;
        n++;
        p->keys[n] = name;
        p->types[n] = type;
        p->stack_types[n] = c->tag;
    }
    if (!c || c->type != REQUIRE || c->tag != stFREE || !c->next || c->next->type != POP) return p;
    p->count = n;
    p->body = c->next->next;
    p->usable = p->body != nullptr;
    // The exit finds the plan through the entry, to keep its list.
    if (p->usable) p->entry->plan = p;
    p->one_number = p->usable && n == 1 && p->types[1] == syNUMBER;
    p->numbers_only = true;
    for (int i = 1; i <= n; i++)
        if (p->types[i] != syNUMBER) p->numbers_only = false;
    return p;
}

int read_exit(command *c) {
    command *entry = c->ref_next;
    command *pop = c->next, *value = pop ? pop->next : nullptr, *ret = value ? value->next : nullptr;
    bool usual = entry && entry->type == CLEARREFS && ret && pop->type == POPSYMLIST &&
                 value->type == RETVAL && ret->type == RET_FROM_FUN && value->tag == value->tag2 &&
                 (value->tag == 1 || value->tag == 2);
    c->tag2 = !usual ? 2 : value->tag == 1 ? 1 : 3;
    return c->tag2;
}

static std::vector<std::unique_ptr<call_site>> sites; // owned for the run

const call_site *read_site(command *marker, command *call) {
    sites.push_back(std::make_unique<call_site>());
    call_site *s = sites.back().get();
    s->call = call;
    command *a = marker->next, *after = a->next;
    if (a->type == PUSHDBLSYM) s->var = a;
    else s->constant = *static_cast<double *>(a->pointer);
    if (after->type == PUSHDBL) {
        s->k = *static_cast<double *>(after->pointer);
        s->op = after->next->type;
    }
    return s;
}
