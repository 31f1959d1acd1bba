// Symbols and symbol lists: the global list and one list per active
// subroutine call. Symbol records, list nodes and names are recycled so a
// call in steady state costs no heap allocation for its locals.
#include "engine/symbols.h"

#include <cstdio>
#include <cstdint>
#include <cstring>

#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/stack.h"

symstack *symroot = nullptr;
symstack *symhead = nullptr;

// ---- Name pool --------------------------------------------------------
// Every symbol name is interned: a recursion a million calls deep then
// holds one copy of "main.n" instead of a million, and a lookup compares
// pointers instead of texts. Pooled names live for the whole run in a few
// large blocks (so that a pointer is recognised as pooled by its address);
// the set of distinct names is bounded by the program text.

struct name_block {
    name_block *next;
    size_t used, size;
    char text[1];
};

static name_block *name_blocks = nullptr; // newest first
// Each block is twice the size of the one before (up to a limit), so that
// telling a pooled name by its address looks at only a few blocks.
static size_t next_block_size = 16000;
static const char **name_slots = nullptr;
static size_t name_capacity = 0;
static size_t name_count = 0;

static uint32_t name_hash(const char *s) {
    uint32_t h = 2166136261u;
    for (; *s; s++) h = (h ^ (unsigned char)*s) * 16777619u;
    return h;
}

static bool is_pooled(const char *p) {
    uintptr_t a = (uintptr_t)p;
    for (name_block *b = name_blocks; b; b = b->next)
        if (a >= (uintptr_t)b->text && a < (uintptr_t)b->text + b->used) return true;
    return false;
}

static const char *pool_copy(const char *name) {
    size_t len = strlen(name) + 1;
    name_block *b = name_blocks;
    if (!b || b->size - b->used < len) {
        size_t size = len > next_block_size ? len : next_block_size;
        if (next_block_size < (size_t)64 << 20) next_block_size *= 2;
        b = (name_block *)my_malloc(sizeof(name_block) + size);
        b->next = name_blocks;
        b->used = 0;
        b->size = size;
        name_blocks = b;
    }
    char *copy = b->text + b->used;
    memcpy(copy, name, len);
    b->used += len;
    return copy;
}

static void name_pool_grow() {
    size_t cap = name_capacity ? name_capacity * 2 : 256;
    const char **slots = (const char **)my_malloc(cap * sizeof(char *));
    memset(slots, 0, cap * sizeof(char *));
    for (size_t i = 0; i < name_capacity; i++) {
        const char *n = name_slots[i];
        if (!n) continue;
        size_t j = name_hash(n) & (cap - 1);
        while (slots[j]) j = (j + 1) & (cap - 1);
        slots[j] = n;
    }
    my_free(name_slots);
    name_slots = slots;
    name_capacity = cap;
}

// The pooled copy of `name`, or null when no symbol was ever given it.
static const char *find_name(const char *name) {
    if (is_pooled(name)) return name;
    if (!name_capacity) return nullptr;
    size_t j = name_hash(name) & (name_capacity - 1);
    while (name_slots[j]) {
        if (strcmp(name_slots[j], name) == 0) return name_slots[j];
        j = (j + 1) & (name_capacity - 1);
    }
    return nullptr;
}

const char *find_pooled(const char *name) { return name ? find_name(name) : nullptr; }

const char *intern_name(const char *name) {
    if (!name) return nullptr;
    if (const char *known = find_name(name)) return known;
    if (2 * (name_count + 1) > name_capacity) name_pool_grow();
    size_t j = name_hash(name) & (name_capacity - 1);
    while (name_slots[j]) j = (j + 1) & (name_capacity - 1);
    name_slots[j] = pool_copy(name);
    name_count++;
    return name_slots[j];
}

// ---- Record pools -----------------------------------------------------

symbol *free_symbols = nullptr;
symstack *free_lists = nullptr;

symbol *new_symbol_record() { return (symbol *)my_malloc(sizeof(symbol)); }

symstack *new_list_record() {
    symstack *l = (symstack *)my_malloc(sizeof(symstack));
    l->index = nullptr;
    l->index_size = 0;
    l->plan = nullptr;
    l->slot_count = 0;
    return l;
}

// ---- List index -------------------------------------------------------

static inline size_t slot_of(const char *key, int type, uint32_t size) {
    uint64_t h = ((uint64_t)(uintptr_t)key >> 3) * 0x9E3779B97F4A7C15ull + (uint64_t)type;
    return (size_t)(h >> 32) & (size - 1);
}

// Enters `s` unless a symbol of its name and type is there already (the
// earlier one is what a walk of the list finds).
static void index_insert(symbol **table, uint32_t size, symbol *s) {
    size_t j = slot_of(s->name, s->type, size);
    while (table[j]) {
        if (table[j]->name == s->name && table[j]->type == s->type) return;
        j = (j + 1) & (size - 1);
    }
    table[j] = s;
}

static void index_rebuild(symstack *l, uint32_t size) {
    symbol **table = (symbol **)my_malloc(size * sizeof(symbol *));
    memset(table, 0, size * sizeof(symbol *));
    for (symbol *s = l->first; s; s = s->next) index_insert(table, size, s);
    my_free(l->index);
    l->index = table;
    l->index_size = size;
}

void index_list(symstack *l) {
    uint32_t size = 64;
    while (size < 2u * (uint32_t)l->count) size *= 2;
    index_rebuild(l, size);
}

void drop_index(symstack *l) {
    my_free(l->index);
    l->index = nullptr;
    l->index_size = 0;
}

symbol *find_indexed(const symstack *l, const char *key, int type) {
    size_t j = slot_of(key, type, l->index_size);
    for (symbol *s; (s = l->index[j]); j = (j + 1) & (l->index_size - 1))
        if (s->name == key && s->type == type) return s;
    return nullptr;
}

// A fresh symbol named by the pooled `key`.
static symbol *new_symbol(int type, const char *key) {
    symbol *s = free_symbols;
    if (s) free_symbols = s->next;
    else s = new_symbol_record();
    s->type = type;
    s->link = nullptr;
    s->next = nullptr;
    s->name = (char *)key;
    s->pointer = nullptr;
    s->measured = nullptr;
    s->value = 0;
    return s;
}

symbol *create_symbol(int type, const char *name) { return new_symbol(type, intern_name(name ? name : "")); }

void freesym(symbol *s) {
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

void link_symbols(symbol *alias, symbol *target) {
    if (!alias || !target) return;
    if (infolevel >= DEBUG) errorf(DEBUG, "linking symbol '%s' to '%s'", alias->name, target->name);
    alias->link = target;
}

// ---- Lists ------------------------------------------------------------

void pushsymlist() {
    symstack *l = free_lists;
    if (l) free_lists = l->next;
    else l = new_list_record();
    l->first = l->last = nullptr;
    l->next = nullptr;
    l->count = 0;
    l->index = nullptr;
    l->index_size = 0;
    l->plan = nullptr;
    l->slot_count = 0;
    l->prev = symhead;
    if (symhead) symhead->next = l;
    else symroot = l;
    symhead = l;
}

void popsymlist() {
    // The global list lives for the whole run.
    symstack *l = symhead;
    if (!l || l == symroot) return;
    int n = 0;
    bool debug = infolevel >= DEBUG;
    for (symbol *s = l->first; s;) {
        symbol *next = s->next;
        if (__builtin_expect(s->type == syNUMBER && !s->link && !debug, 1)) {
            // Nothing to release or report: straight back to the pool.
            s->name = nullptr;
            s->next = free_symbols;
            free_symbols = s;
        } else {
            freesym(s);
        }
        s = next;
        n++;
    }
    if (__builtin_expect(debug, 0)) errorf(DEBUG, "removed symbol list with %d symbols", n);
    release_list(l);
}

static void append_symbol(symstack *l, symbol *s) {
    if (l->last) l->last->next = s;
    else l->first = s;
    l->last = s;
    l->count++;
    if (l->index) {
        // Kept at most half full.
        if (2u * (uint32_t)l->count > l->index_size) index_rebuild(l, l->index_size * 2);
        else index_insert(l->index, l->index_size, s);
    } else if (l->count > INDEXED_LIST) {
        index_list(l);
    }
}

symbol *add_current(const char *key, int type) {
    symbol *s = new_symbol(type, key);
    append_symbol(symhead, s);
    return s;
}

void forget_list_plans() {
    for (symstack *l = symhead; l; l = l->prev) l->plan = nullptr;
}

// ---- Lookup -----------------------------------------------------------

// Names are pooled, so equal names are the same pointer.
static inline symbol *search_list(const symstack *l, const char *key, int type) {
    return find_in_list(l, key, type);
}

// The debug report of a found symbol, with the length of the search.
static void report_found(const symbol *found, const char *name, int type, const symstack *first) {
    int searched = 0, stacks = 1;
    for (const symstack *l = first;; l = symroot, stacks++) {
        for (const symbol *s = l->first; s; s = s->next) {
            searched++;
            if (s == found) goto done;
        }
        if (l == symroot) break;
    }
done:
    const char *brackets = type == syARRAY ? "()" : "";
    if (found->link)
        errorf(DEBUG, "found symbol '%s%s', linked to %s after searching %d symbol(s) in %d stack(s)", name,
               brackets, found->link->name, searched, stacks);
    else
        errorf(DEBUG, "found symbol '%s%s' after searching %d symbol(s) in %d stack(s)", name, brackets,
               searched, stacks);
}

// get_sym once the name's pooled copy `key` is known (null: not pooled).
static symbol *lookup(const char *key, const char *name, int type, int mode) {
    symstack *first = symhead, *second = nullptr;
    switch (mode) {
    case 1:
        if (symhead->prev) first = symhead->prev;
        if (first != symroot) second = symroot;
        break;
    case 0:
    case 3:
        if (symhead != symroot) second = symroot;
        break;
    default: // 2 and 4: the current list only
        break;
    }
    symbol *found = nullptr;
    if (key) {
        found = search_list(first, key, type);
        if (!found && second) found = search_list(second, key, type);
    }
    if (found) {
        if (__builtin_expect(infolevel >= DEBUG, 0)) report_found(found, name, type, first);
        return found->link ? found->link : found;
    }
    if (mode == 2 || mode == 3) {
        symbol *s = new_symbol(type, key ? key : intern_name(name));
        append_symbol(mode == 2 ? symhead : symroot, s);
        if (infolevel >= DEBUG)
            errorf(DEBUG, "created %s symbol %s%s", mode == 2 ? "local" : "global", name,
                   type == syARRAY ? "()" : "");
        return s;
    }
    return nullptr;
}

symbol *get_sym(const char *name, int type, int mode) {
    if (!name || !symhead) return nullptr;
    return lookup(find_name(name), name, type, mode);
}

const char *pooled_name(command *cmd) {
    // The command's name is swapped for its pooled copy on first use, so
    // the lookups of every later activation compare pointers only.
    if (!cmd->name_pooled && cmd->name) {
        if (!is_pooled(cmd->name)) {
            char *own = cmd->name;
            cmd->name = (char *)intern_name(own);
            my_free(own);
        }
        cmd->name_pooled = true;
    }
    return cmd->name;
}

symbol *get_command_sym(command *cmd, int type, int mode) {
    if (!cmd->name || !symhead) return nullptr;
    pooled_name(cmd);
    return lookup(cmd->name, cmd->name, type, mode);
}

// ---- Dumps ------------------------------------------------------------

void dump_sym() {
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

void dump_sub(int quiet) {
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
