// The compiled program: one doubly linked list of command records, and the
// library records they point to.
#pragma once

#include "engine/command_types.h"

#include <cstdint>

struct libfile;

// Stamp of the main program's symbol caches: it never changes, so a cache
// filled there stays valid (see cache_epoch below).
extern const uint64_t main_epoch;

struct command {
    int32_t type = 0;
    int32_t serial = 0;
    command *prev = nullptr;
    command *next = nullptr;
    void *pointer = nullptr;     // the command's own argument data (owned)
    void *symbol = nullptr;      // run-time cache of a resolved location
    command *jump = nullptr;     // run-time cache of a resolved jump target
    char *name = nullptr;        // heap copy of the name, or null
    command *ref_next = nullptr; // reference chain (commands created with a name)
    command *chain = nullptr;    // label chain, data chain, documentation chain
    int32_t tag = 0;
    int32_t tag2 = 0;
    int32_t line = 0;
    libfile *library = nullptr;
    int32_t switch_number = 0;
    // Run-time, on a PUSHDBL or PUSHDBLSYM: whether a numeric statement
    // starts here, read once into `fused_list` (see fused_exprs.h).
    int32_t fused = 0;
    // A symbol cached in `symbol` is valid while cache_stamp equals
    // *cache_epoch: the epoch of the subroutine holding the command (kept
    // in its entry CLEARREFS's cache_stamp, renewed at every entry and
    // exit), or main_epoch.
    uint64_t cache_stamp = 0;
    const uint64_t *cache_epoch = &main_epoch;
    bool name_pooled = false; // `name` is the symbol pool's copy
    // Run-time: the slot of a call plan's list the command's variable
    // was found in, and that plan (see cached_symbol).
    int32_t slot = 0;
    const void *slot_plan = nullptr;
    // Run-time, on a subroutine's entry: its entry sequence read once, for
    // the quick call (see quick_call); null until the first call.
    const struct call_plan *plan = nullptr;
    struct fused_expr *fused_list = nullptr;
    // Run-time, on the marker of a call with one number for its argument:
    // the call read once (see call_site); null until then.
    const struct call_site *site = nullptr;
};

struct libfile {
    char *path = nullptr;
    int32_t path_length = 0;
    char *short_name = nullptr;
    int32_t short_name_length = 0;
    int32_t saved_line = 1;
    command *first_data = nullptr;
    command *data_pointer = nullptr;
    libfile *next = nullptr;
};

// List state.
extern command *cmdroot; // first record
extern command *cmdhead; // empty record after the last filled one
extern command *lastcmd; // last filled record
extern command *current; // record being executed
extern command *lastref; // last record of the reference chain
extern int commandcount;
extern const char *explanation[COMMAND_TYPES];

// Library state.
extern libfile *currlib;       // library being compiled
extern libfile *libfile_first; // main program's record (chain start)
extern int is_bound;           // the program was bound to the interpreter

command *add_command(int type, const char *name);
libfile *new_file(const char *path, const char *short_name);
void init_commands(); // cmdroot, cmdhead, the name table
// The executor loop; `instead`, when given, runs in place of the program.
void run_it(void (*instead)() = nullptr);
// Debug trace of one command: its name and the top of the value stack.
void std_diag(const char *label, int type, const char *name);
