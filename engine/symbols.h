// Symbols and symbol lists: one global list and one list per active call.
#pragma once

#include "engine/command.h"

enum sym_type { sySTRING = 0, syNUMBER = 1, syFREE = 2, syARRAY = 3 };

struct array;

struct symbol {
    int type = syNUMBER;
    symbol *link = nullptr;     // alias target
    symbol *next = nullptr;
    char *name = nullptr;
    void *pointer = nullptr;    // char* text (sySTRING) or array* (syARRAY)
    double value = 0;
};

struct symstack {
    symbol *first = nullptr;
    symbol *last = nullptr;     // append without walking the list
    symstack *next = nullptr;
    symstack *prev = nullptr;
    int count = 0;
};

extern symstack *symroot;
extern symstack *symhead;

symbol *get_sym(const char *name, int type, int mode);
// The symbol a command resolved, while its cache is valid; else null.
inline symbol *cached_symbol(const command *cmd)
{
    return cmd->cache_stamp == *cmd->cache_epoch ? static_cast<symbol *>(cmd->symbol) : nullptr;
}
inline void cache_symbol(command *cmd, symbol *s)
{
    cmd->symbol = s;
    cmd->cache_stamp = *cmd->cache_epoch;
}
// The command's name, swapped for its pooled copy (null: it has none).
const char *pooled_name(command *cmd);
// get_sym with the command's name (pooled on first use, see symbols.cpp).
symbol *get_command_sym(command *cmd, int type, int mode);
symbol *create_symbol(int type, const char *name);

// Quick resolution, for commands whose name is pooled and never at
// -infolevel debug (which reports every lookup): the symbol of the current
// list with this name, as get_sym(name, type, 4) finds it.
inline symbol *find_current(const char *key, int type)
{
    for (symbol *s = symhead->first; s; s = s->next)
        if (s->name == key && s->type == type) return s;
    return nullptr;
}
// A new current list holding n new symbols (pooled names, in this order),
// as pushsymlist and add_current would build it; returns the first.
symbol *push_call_list(const char *const *keys, const int *types, int n);
// A new symbol of the current list; the pooled name is known to be missing there.
symbol *add_current(const char *key, int type);
void pushsymlist();
void popsymlist();
void freesym(symbol *s);
void link_symbols(symbol *alias, symbol *target);
void dump_sym();
void dump_sub(int quiet);
