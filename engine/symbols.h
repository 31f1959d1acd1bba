// Symbols and symbol lists: one global list and one list per active call.
#pragma once

#include "engine/command.h"

#include <cstddef>
#include <cstring>

enum sym_type { sySTRING = 0, syNUMBER = 1, syFREE = 2, syARRAY = 3 };

struct array;

struct symbol {
    int type = syNUMBER;
    symbol *link = nullptr; // alias target
    symbol *next = nullptr;
    char *name = nullptr;
    void *pointer = nullptr; // char* text (sySTRING) or array* (syARRAY)
    double value = 0;
    // A string's length, known while `measured` is its text: the appends
    // in place keep it, so that appending to a long text does not measure
    // it again. Every store of a text into `pointer` clears `measured` or
    // sets both (see text_length).
    const char *measured = nullptr;
    size_t length = 0;
};

// The length of string symbol s's text (0 when it has none).
inline size_t text_length(symbol *s) {
    const char *t = static_cast<const char *>(s->pointer);
    if (!t) return 0;
    if (s->measured != t) {
        s->length = std::strlen(t);
        s->measured = t;
    }
    return s->length;
}

// A call list made by a subroutine's call plan starts with the plan's
// symbols in a fixed order; it keeps them in `slots` too, so a command that
// found one of them finds it again in any later list of the same plan
// without a search (see cached_symbol).
constexpr int LIST_SLOTS = 16;

struct symstack {
    symbol *first = nullptr;
    symbol *last = nullptr; // append without walking the list
    symstack *next = nullptr;
    symstack *prev = nullptr;
    int count = 0;
    // A list longer than INDEXED_LIST is also found through this table
    // (open addressing by name and type; `index_size` slots, a power of
    // two), so a lookup costs the same with ten symbols or a million.
    symbol **index = nullptr;
    uint32_t index_size = 0;
    // The plan whose symbols open the list, and how many (null: none).
    int slot_count = 0;
    const void *plan = nullptr;
    symbol *slots[LIST_SLOTS];
};
constexpr int INDEXED_LIST = 12;

extern symstack *symroot;
extern symstack *symhead;

symbol *get_sym(const char *name, int type, int mode);
// The symbol a command resolved, while its cache is valid; else null.
// Within a subroutine every entry renews the cache's epoch, but a local
// that is one of the plan's symbols sits in the same slot of every list
// the plan makes: names are compared in list order and the plan's come
// first, so the same lookup finds the same slot.
inline symbol *cached_symbol(const command *cmd) {
    if (cmd->slot_plan) {
        const symstack *l = symhead;
        if (cmd->slot_plan == l->plan) return l->slots[cmd->slot];
    }
    return cmd->cache_stamp == *cmd->cache_epoch ? static_cast<symbol *>(cmd->symbol) : nullptr;
}
inline void cache_symbol(command *cmd, symbol *s) {
    cmd->symbol = s;
    cmd->cache_stamp = *cmd->cache_epoch;
    const symstack *l = symhead;
    if (l && l->plan)
        for (int i = 0; i < l->slot_count; i++)
            if (l->slots[i] == s) {
                cmd->slot_plan = l->plan;
                cmd->slot = i;
                break;
            }
}
// Forgets which lists came from a plan (at -infolevel debug every lookup
// is reported, so none may be skipped).
void forget_list_plans();
// The command's name, swapped for its pooled copy (null: it has none).
const char *pooled_name(command *cmd);
// get_sym with the command's name (pooled on first use, see symbols.cpp).
symbol *get_command_sym(command *cmd, int type, int mode);
symbol *create_symbol(int type, const char *name);
// The pooled copy of `name`, made on first use.
const char *intern_name(const char *name);
// The pooled copy of `name`, or null when no name like it was ever pooled.
const char *find_pooled(const char *name);

// The symbol of list `l` with the pooled name `key` and `type`, the first
// in list order (the table keeps the first of equal keys).
symbol *find_indexed(const symstack *l, const char *key, int type);
inline symbol *find_in_list(const symstack *l, const char *key, int type) {
    if (__builtin_expect(l->index != nullptr, 0)) return find_indexed(l, key, type);
    for (symbol *s = l->first; s; s = s->next)
        if (s->name == key && s->type == type) return s;
    return nullptr;
}
// Builds the table of a list that has grown long; drops it (a list
// emptied for reuse).
void index_list(symstack *l);
void drop_index(symstack *l);

// Quick resolution, for commands whose name is pooled and never at
// -infolevel debug (which reports every lookup): the symbol of the current
// list with this name, as get_sym(name, type, 4) finds it.
inline symbol *find_current(const char *key, int type) { return find_in_list(symhead, key, type); }
// A variable's symbol found in the current list (a local, or an alias of
// one), cached as the full lookup would; null leaves it to the handler.
inline symbol *quick_resolve(command *c, int type) {
    if (__builtin_expect(!c->name_pooled, 0)) {
        // The first run: the name is pooled here, as the handler would.
        if (!c->name) return nullptr;
        pooled_name(c);
    }
    symbol *s = find_current(c->name, type);
    if (!s) return nullptr;
    if (s->link) s = s->link;
    cache_symbol(c, s);
    return s;
}

// A new symbol of the current list; the pooled name is known to be missing there.
symbol *add_current(const char *key, int type);
void pushsymlist();
void popsymlist();
void freesym(symbol *s);
void link_symbols(symbol *alias, symbol *target);
void dump_sym();
void dump_sub(int quiet);

// ---- Quick lists ------------------------------------------------------
// Records returned by popsymlist and freesym, for reuse (chained through
// `next`), and the allocation when there are none.
extern symbol *free_symbols;
extern symstack *free_lists;
symbol *new_symbol_record();
symstack *new_list_record();

// A new current list holding n new symbols (pooled names, in this order),
// as pushsymlist and add_current would build it; returns the first. Inline
// for the quick call sequence. `plan` made the keys (at most LIST_SLOTS of
// them): the list keeps them in its slots.
__attribute__((always_inline)) inline symbol *push_call_list(const char *const *keys, const int *types, int n,
                                                             const void *plan) {
    symstack *l = free_lists;
    if (__builtin_expect(l != nullptr, 1)) free_lists = l->next;
    else l = new_list_record();
    symbol *first = nullptr, *last = nullptr;
    for (int i = 0; i < n; i++) {
        symbol *s = free_symbols;
        if (__builtin_expect(s != nullptr, 1)) free_symbols = s->next;
        else s = new_symbol_record();
        s->type = types[i];
        s->link = nullptr;
        s->name = (char *)keys[i];
        s->pointer = nullptr;
        s->value = 0;
        l->slots[i] = s;
        if (last) last->next = s;
        else first = s;
        last = s;
    }
    l->plan = plan;
    l->slot_count = n;
    if (last) last->next = nullptr;
    l->first = first;
    l->last = last;
    l->count = n;
    l->next = nullptr;
    l->prev = symhead;
    symhead->next = l;
    symhead = l;
    if (__builtin_expect(n > INDEXED_LIST, 0)) index_list(l);
    return first;
}

// The current list `l`, emptied, goes back for reuse; the one before it
// becomes current.
__attribute__((always_inline)) inline void release_list(symstack *l) {
    symhead = l->prev;
    symhead->next = nullptr;
    if (__builtin_expect(l->index != nullptr, 0)) drop_index(l);
    l->plan = nullptr;
    l->first = l->last = nullptr;
    l->prev = nullptr;
    l->next = free_lists;
    free_lists = l;
}

// popsymlist for a list of plain numbers (nothing to release), not at
// -infolevel debug; false when the list holds anything else: then
// popsymlist must do it.
__attribute__((always_inline)) inline bool pop_number_list() {
    symstack *l = symhead;
    symbol *last = nullptr;
    for (symbol *s = l->first; s; s = s->next) {
        if (s->type != syNUMBER || s->link) return false;
        last = s;
    }
    if (last) {
        last->next = free_symbols;
        free_symbols = l->first;
    }
    release_list(l);
    return true;
}