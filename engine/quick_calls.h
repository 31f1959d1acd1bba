// The quick call sequence: a subroutine's entry and exit done in one step
// each by the executor, when the call and the subroutine are of the usual
// shape; anything else runs command by command.
#pragma once

#include "base/diagnostics.h"
#include "engine/calls.h"
#include "engine/command.h"
#include "engine/stack.h"
#include "engine/symbols.h"

// The longest parameter list a plan holds; longer ones run the commands.
constexpr int PLAN_PARAMS = LIST_SLOTS - 1;

struct call_plan {
    bool usable = false;
    int count = 0;            // parameters
    command *entry = nullptr; // the entry CLEARREFS
    command *body = nullptr;  // first command after the sequence
    // The new list: `numparams`, then the parameters in order (pooled names).
    const char *keys[PLAN_PARAMS + 1] = {};
    int types[PLAN_PARAMS + 1] = {};
    int stack_types[PLAN_PARAMS + 1] = {}; // the argument entry each wants
    // Lists of exactly these symbols, all plain numbers, kept by returns
    // for the next calls (chained through `next`): a call then only links
    // one in and sets its values.
    mutable symstack *spare = nullptr;
    bool numbers_only = false; // every parameter a number
    bool one_number = false;   // usable, and one parameter: a number

    call_plan() = default;
    call_plan(const call_plan &) = delete;
    call_plan &operator=(const call_plan &) = delete;
    ~call_plan(); // frees the kept lists (subroutines.cpp)
};

// The new current list of a call by plan `p`, its symbols in the plan's
// order (values to be set by the caller); returns the first. A kept list
// still has its plan and slots (see keep_call_list).
__attribute__((always_inline)) inline symbol *take_call_list(const call_plan *p) {
    symstack *l = p->spare;
    if (__builtin_expect(l == nullptr, 0)) return push_call_list(p->keys, p->types, p->count + 1, p);
    p->spare = l->next;
    l->next = nullptr;
    l->prev = symhead;
    symhead->next = l;
    symhead = l;
    return l->first;
}

// Fills the slots of list `l` when its symbols are exactly plan `p`'s, in
// order; false when not.
inline bool adopt_call_list(const call_plan *p, symstack *l) {
    int i = 0;
    for (symbol *s = l->first; s; s = s->next, i++) {
        if (i > p->count || s->name != p->keys[i] || s->type != p->types[i] || s->link) return false;
        l->slots[i] = s;
    }
    if (i != p->count + 1) return false;
    l->plan = p;
    l->slot_count = i;
    return true;
}

// At a quick return: the current list kept for plan `p` when it holds
// just the plan's symbols and they are all numbers (nothing to release:
// an alias is always a symbol of its own, added after them); false when
// not.
__attribute__((always_inline)) inline bool keep_call_list(const call_plan *p) {
    symstack *l = symhead;
    if (!p || !p->numbers_only || l->count != p->count + 1 || l->index) return false;
    // A list the commands built (the first call, or one run command by
    // command) holds the same symbols; its slots are filled here.
    if (__builtin_expect(l->plan != p, 0) && !adopt_call_list(p, l)) return false;
    symhead = l->prev;
    symhead->next = nullptr;
    l->prev = nullptr;
    l->next = p->spare;
    p->spare = l;
    return true;
}

// What the entry sequence of the subroutine at `target` does, read once;
// owned for the whole run.
const call_plan *read_plan(command *target);

// The whole entry sequence of a call in one step, for a subroutine whose
// parameters are plain numbers and strings and a call that supplies
// exactly those: the return address, a new symbol list, the renewed
// epoch, `numparams` and the parameters, as the commands would leave
// them. False (nothing done) for anything else: the commands run then.
__attribute__((always_inline)) inline bool quick_call(command *call) {
    command *target = call->jump;
    if (!target || return_depth >= MAX_RETURN_DEPTH) return false;
    const call_plan *p = target->plan;
    if (__builtin_expect(!p, 0)) p = target->plan = read_plan(target);
    // The first call indexes the subroutine's references (clearrefs).
    if (!p->usable || p->entry->cache_epoch != &p->entry->cache_stamp) return false;
    // The arguments, last on top, then the call's marker.
    int n = p->count;
    stackentry *mark = stackhead->next;
    for (int i = n; i > 0; i--, mark = mark->next)
        if (mark->type != p->stack_types[i]) return false;
    if (mark->type != stFREE) return false;

    symbol *s = take_call_list(p);
    p->entry->cache_stamp = ++last_epoch;
    s->value = n;
    stackentry *arg = mark;
    for (int i = 1; i <= n; i++) {
        s = s->next;
        arg = arg->prev;
        if (p->types[i] == syNUMBER) {
            s->value = arg->value;
        } else {
            // The variable takes the argument's text over, as the pop would.
            s->pointer = arg->pointer ? arg->pointer : my_strdup("");
            s->measured = nullptr;
            arg->pointer = nullptr;
        }
    }
    // Arguments and marker popped; the return address takes the marker's slot.
    mark->type = stRETADDCALL;
    mark->pointer = (char *)call;
    stackhead = mark->prev;
    return_depth++;
    call_depth++;
    current = p->body;
    return true;
}

// quick_call for a call with one number as its argument, given here
// instead of on the stack (nor its marker): the subroutine must take
// exactly one number. The stack ends as quick_call leaves it.
__attribute__((always_inline)) inline bool quick_call_number(command *call, double value) {
    command *target = call->jump;
    if (!target || return_depth >= MAX_RETURN_DEPTH) return false;
    const call_plan *p = target->plan;
    if (!p || !p->one_number || p->entry->cache_epoch != &p->entry->cache_stamp) return false;
    stackentry *ret = push_here();
    symbol *s = take_call_list(p);
    p->entry->cache_stamp = ++last_epoch;
    s->value = 1;
    s->next->value = value;
    ret->type = stRETADDCALL;
    ret->pointer = (char *)call;
    return_depth++;
    call_depth++;
    current = p->body;
    return true;
}

// A call with one number for its argument, read once from the commands
// after its marker: a constant, or a variable, either on its own or with
// a constant added or subtracted (f(n - 1)). The marker keeps it.
struct call_site {
    command *call = nullptr; // the QCALL
    command *var = nullptr;  // the variable's push; null: the constant
    double constant = 0;
    int op = 0; // DBLADD, DBLMIN or 0
    double k = 0;
};
const call_site *read_site(command *marker, command *call);

// The exit sequence CLEARREFS, POPSYMLIST, RETVAL, RET_FROM_FUN in one
// step, when the return value is of the subroutine's type and a
// subroutine's return address is below it. False: nothing done.
// Whether the exit CLEARREFS `c` starts the fixed exit sequence with a
// return value of the subroutine's type, remembered in its tag2 (the
// commands never change): 1 yes, with a number, 3 with a string, 2 no.
int read_exit(command *c);

__attribute__((always_inline)) inline bool quick_return(command *c) {
    int shape = c->tag2;
    if (__builtin_expect(shape == 0, 0)) shape = read_exit(c);
    if (shape == 2) return false;
    command *entry = c->ref_next;
    int want = shape == 1 ? stNUMBER : stSTRING;
    stackentry *a = stackhead->next, *b = a->next;
    if (a->type != want || !b || b->type != stRETADDCALL || symhead == symroot ||
        entry->cache_epoch != &entry->cache_stamp)
        return false;

    entry->cache_stamp = ++last_epoch;
    if (!keep_call_list(entry->plan) && !pop_number_list()) popsymlist();
    // The value takes the return address's place; its own slot is the spare.
    current = ((command *)b->pointer)->next;
    b->type = a->type;
    b->value = a->value;
    b->pointer = a->pointer;
    a->pointer = nullptr;
    stackhead = a;
    return_depth--;
    call_depth--;
    return true;
}
