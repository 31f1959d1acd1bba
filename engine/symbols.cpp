// Symbols and symbol lists: the global list and one list per active
// subroutine call. Symbol records, list nodes and names are recycled so a
// call in steady state costs no heap allocation for its locals.
#include "engine/symbols.h"

#include <cstdint>
#include <cstring>

#include "driver/diagnostics.h"
#include "driver/state.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/stack.h"

symstack *symroot = nullptr;
symstack *symhead = nullptr;

// ---- Name pool --------------------------------------------------------
// Every symbol name is interned: a recursion a million calls deep then
// holds one copy of "main.n" instead of a million. Pooled names live for
// the whole run; the set of distinct names is bounded by the program text.

static char **name_slots = nullptr;
static size_t name_capacity = 0;
static size_t name_count = 0;

static uint32_t name_hash(const char *s)
{
    uint32_t h = 2166136261u;
    for (; *s; s++) h = (h ^ (unsigned char)*s) * 16777619u;
    return h;
}

static void name_pool_grow()
{
    size_t cap = name_capacity ? name_capacity * 2 : 256;
    char **slots = (char **)my_malloc(cap * sizeof(char *));
    memset(slots, 0, cap * sizeof(char *));
    for (size_t i = 0; i < name_capacity; i++) {
        char *n = name_slots[i];
        if (!n) continue;
        size_t j = name_hash(n) & (cap - 1);
        while (slots[j]) j = (j + 1) & (cap - 1);
        slots[j] = n;
    }
    my_free(name_slots);
    name_slots = slots;
    name_capacity = cap;
}

const char *intern_name(const char *name)
{
    if (!name) return nullptr;
    if (2 * (name_count + 1) > name_capacity) name_pool_grow();
    size_t j = name_hash(name) & (name_capacity - 1);
    while (name_slots[j]) {
        if (strcmp(name_slots[j], name) == 0) return name_slots[j];
        j = (j + 1) & (name_capacity - 1);
    }
    name_slots[j] = my_strdup(name);
    name_count++;
    return name_slots[j];
}

// ---- Record pools -----------------------------------------------------

static symbol *free_symbols = nullptr;   // chained through `next`
static symstack *free_lists = nullptr;   // chained through `next`

symbol *create_symbol(int type, const char *name)
{
    symbol *s = free_symbols;
    if (s) free_symbols = s->next;
    else s = (symbol *)my_malloc(sizeof(symbol));
    s->type = type;
    s->link = nullptr;
    s->next = nullptr;
    s->name = (char *)intern_name(name ? name : "");
    s->pointer = nullptr;
    s->value = 0;
    return s;
}

void freesym(symbol *s)
{
    if (!s) return;
    bool debug = infolevel >= DEBUG;
    if (s->link) {
        if (debug) errorf(DEBUG, "removing linked symbol '%s'", s->name);
    } else if (s->type == sySTRING) {
        if (debug) errorf(DEBUG, "removing string symbol '%s'", s->name);
        my_free(s->pointer);
    } else if (s->type == syARRAY) {
        if (debug) errorf(DEBUG, "removing array symbol '%s()'", s->name);
        free_array((array *)s->pointer);
    } else if (debug) {
        errorf(DEBUG, "removing numeric symbol '%s'", s->name);
    }
    // The name belongs to the pool; the record goes back for reuse.
    s->pointer = nullptr;
    s->link = nullptr;
    s->name = nullptr;
    s->next = free_symbols;
    free_symbols = s;
}

void link_symbols(symbol *alias, symbol *target)
{
    if (!alias || !target) return;
    if (infolevel >= DEBUG) errorf(DEBUG, "linking symbol '%s' to '%s'", alias->name, target->name);
    alias->link = target;
}

// ---- Lists ------------------------------------------------------------

void pushsymlist()
{
    symstack *l = free_lists;
    if (l) free_lists = l->next;
    else l = (symstack *)my_malloc(sizeof(symstack));
    l->first = l->last = nullptr;
    l->next = nullptr;
    l->count = 0;
    l->prev = symhead;
    if (symhead) symhead->next = l;
    else symroot = l;
    symhead = l;
}

void popsymlist()
{
    // The global list lives for the whole run.
    if (!symhead || symhead == symroot) return;
    symstack *l = symhead;
    int n = 0;
    for (symbol *s = l->first; s;) {
        symbol *next = s->next;
        freesym(s);
        s = next;
        n++;
    }
    if (infolevel >= DEBUG) errorf(DEBUG, "removed symbol list with %d symbols", n);
    symhead = l->prev;
    symhead->next = nullptr;
    l->first = l->last = nullptr;
    l->prev = nullptr;
    l->next = free_lists;
    free_lists = l;
}

static void append_symbol(symstack *l, symbol *s)
{
    if (l->last) l->last->next = s;
    else l->first = s;
    l->last = s;
    l->count++;
}

// ---- Lookup -----------------------------------------------------------

static symbol *search_list(symstack *l, const char *name, int type, int *searched)
{
    for (symbol *s = l->first; s; s = s->next) {
        (*searched)++;
        if (s->type == type && strcmp(s->name, name) == 0) return s;
    }
    return nullptr;
}

symbol *get_sym(const char *name, int type, int mode)
{
    if (!name || !symhead) return nullptr;
    symstack *lists[2] = {symhead, nullptr};
    int nlists = 1;
    switch (mode) {
    case 1:
        if (symhead->prev) lists[0] = symhead->prev;
        if (lists[0] != symroot) lists[nlists++] = symroot;
        break;
    case 0:
    case 3:
        if (symhead != symroot) lists[nlists++] = symroot;
        break;
    default: // 2 and 4: the current list only
        break;
    }

    int searched = 0, stacks = 0;
    symbol *found = nullptr;
    for (int i = 0; i < nlists && !found; i++) {
        stacks++;
        found = search_list(lists[i], name, type, &searched);
    }
    const char *brackets = type == syARRAY ? "()" : "";
    if (found) {
        if (found->link) {
            if (infolevel >= DEBUG)
                errorf(DEBUG, "found symbol '%s%s', linked to %s after searching %d symbol(s) in %d stack(s)",
                       name, brackets, found->link->name, searched, stacks);
            return found->link;
        }
        if (infolevel >= DEBUG)
            errorf(DEBUG, "found symbol '%s%s' after searching %d symbol(s) in %d stack(s)",
                   name, brackets, searched, stacks);
        return found;
    }
    if (mode == 2) {
        symbol *s = create_symbol(type, name);
        append_symbol(symhead, s);
        if (infolevel >= DEBUG) errorf(DEBUG, "created local symbol %s%s", name, brackets);
        return s;
    }
    if (mode == 3) {
        symbol *s = create_symbol(type, name);
        append_symbol(symroot, s);
        if (infolevel >= DEBUG) errorf(DEBUG, "created global symbol %s%s", name, brackets);
        return s;
    }
    return nullptr;
}

// ---- Dumps ------------------------------------------------------------

void dump_sym()
{
    static const char *labels[] = {" STRING:", " NUMBER:", " FREE:", " ARRAY:"};
    error(DUMP, "head of symbol stack");
    for (symstack *l = symhead; l; l = l->prev) {
        // One line per list, cut (never overrun) when it would not fit.
        char line[STRING_SIZE];
        size_t len = 0;
        line[0] = '\0';
        for (symbol *s = l->first; s; s = s->next) {
            const char *label = (s->type >= 0 && s->type <= 3) ? labels[s->type] : " ???:";
            int n = snprintf(line + len, sizeof(line) - len, "%s%s", label, s->name);
            if (n < 0 || (size_t)n >= sizeof(line) - len) break;
            len += (size_t)n;
        }
        error(DUMP, line);
    }
    error(DUMP, "root of symbol stack");
}

// Longest list of calls shown after an error: a runaway recursion must not
// bury its own message under a million lines.
static const int DUMP_SUB_LIMIT = 100;

void dump_sub(int quiet)
{
    if (!quiet) error(DUMP, "Executing in:");
    int shown = 0, hidden = 0;
    for (stackentry *e = stackhead ? stackhead->next : nullptr; e && e != stackroot; e = e->next) {
        if (e->type != stRETADDCALL) continue;
        command *call = (command *)e->pointer;
        if (!call || (call->type != CALL && call->type != QCALL)) continue;
        if (shown >= DUMP_SUB_LIMIT) {
            hidden++;
            continue;
        }
        const char *name = call->pointer ? (const char *)call->pointer : call->name;
        if (!name) name = "";
        const char *dot = strchr(name, '.');
        const char *file = call->library && call->library->path ? call->library->path : "";
        errorf(DUMP, "sub %s() called in %s,%d", dot ? dot + 1 : name, file, call->line);
        shown++;
    }
    if (hidden) errorf(DUMP, "... and %d more subroutine call(s)", hidden);
    if (!quiet) error(DUMP, "main program");
}
