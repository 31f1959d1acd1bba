// Numeric statements in one step: `v = expr`, `a(i) = expr` and
// `if expr ...` (a value feeding DECIDE), where expr is made of numbers,
// numeric variables and elements of numeric arrays of the main program
// (one or two indices) with + - * /, negation, comparisons, `and`/`or`
// with their short cut, mod() and int(). The run
// of commands from the first push to the store (or to DECIDE) is read once
// into a short list of operations on local doubles; each later run
// evaluates it in the walk (see the fused block in executor.cpp) without
// the value stack, stores or decides, and goes on where the last command
// would have gone. The commands are still those of
// the program: the list is used only from the run's first command, and
// only the last operation changes anything, so a cache not valid or a
// divisor the handler must report leaves every command to run one by one.
// Once read, pairs of operations become one (a load and the operation
// taking it, an operation and the store or DECIDE after it), so a run
// takes fewer steps through the walk's dispatch.
//
// The first push keeps in `fused` what it starts: FUSED_UNKNOWN (not read
// yet), FUSED_AGAIN (read once while a variable was not resolved yet: read
// again at the next run), a count down from FUSED_AGAIN (a run that could
// not be read to its end yet, tried again at a few more runs), FUSED_NONE,
// or FUSED_LIST with the list in `fused_list`.
#pragma once

#include <cfloat>
#include <cmath>

#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/counted_loops.h"
#include "engine/operators.h"
#include "engine/symbols.h"

enum { FUSED_UNKNOWN = 0, FUSED_NONE = -1, FUSED_AGAIN = -2, FUSED_LIST = 1 };
// Below FUSED_AGAIN: a run not read to its end, tried again down to this.
constexpr int FUSED_GIVE_UP = -10;

// Where the walk goes on at `j`: there, or straight on to the target of
// the resolved jump found there (the usual jump over a then-part), as the
// quick form of that jump would. Used after a false DECIDE and after an
// assignment. A jump back to a counted loop's head (or one not looked at
// yet) runs itself: its quick form makes the loop's whole pass.
inline command *past_jump(command *j) {
    return j->type == QGOTO && j->symbol && j->tag2 == HEAD_OTHER ? static_cast<command *>(j->symbol)->next
                                                                  : j;
}
inline command *decided_false(command *d) { return past_jump(d->next); }

enum fused_kind {
    FX_LOAD,
    FX_SYM, // push *p; push the cached symbol of cmd
    FX_ADD,
    FX_SUB,
    FX_MUL,
    FX_DIV, // on the two on top
    FX_LT,
    FX_GT,
    FX_LE,
    FX_GE,
    FX_EQ,
    FX_NE,
    FX_MOD,
    FX_ADDK,
    FX_SUBK,
    FX_MULK,
    FX_DIVK, // the top with *p
    FX_LTK,
    FX_GTK,
    FX_LEK,
    FX_GEK,
    FX_EQK,
    FX_NEK,
    FX_MODK,
    FX_DIVP2,
    FX_MODP2, // the top with *p, a power of two: by its inverse k
    FX_NEG,
    FX_INT, // the top
    FX_AND,
    FX_OR, // on the two on top, as integers
    FX_ANDSHORT,
    FX_ORSHORT, // the short cut: on to ops[skip] when taken
    FX_EL1,
    FX_EL2, // the element of arr at the index(es) on top
    FX_EL1K,
    FX_EL2K, // pushed: the element of arr at *p (and *q)
    // An FX_LOAD and the K form after it (in the order of FX_ADDK ..
    // FX_MODP2), in one: *p with *q (and k) pushed.
    FX_L_ADDK,
    FX_L_SUBK,
    FX_L_MULK,
    FX_L_DIVK,
    FX_L_LTK,
    FX_L_GTK,
    FX_L_LEK,
    FX_L_GEK,
    FX_L_EQK,
    FX_L_NEK,
    FX_L_MODK,
    FX_L_DIVP2,
    FX_L_MODP2,
    // An FX_SYM and the K form after it, in one: the symbol's value with
    // *q (and k) pushed.
    FX_S_ADDK,
    FX_S_SUBK,
    FX_S_MULK,
    FX_S_DIVK,
    FX_S_LTK,
    FX_S_GTK,
    FX_S_LEK,
    FX_S_GEK,
    FX_S_EQK,
    FX_S_NEK,
    FX_S_MODK,
    FX_S_DIVP2,
    FX_S_MODP2,
    // The ends: each is the last operation of its list.
    FX_STORE,
    FX_STORESYM, // the top into *dst, into cmd's cached symbol
    FX_ELSTORE1,
    FX_ELSTORE2, // the top into the element of arr at the index(es) below
    FX_DECIDE,   // DECIDE on the top
    // An operation and the FX_STORE after it, in one: its value into *dst.
    FX_ADD_S,
    FX_SUB_S,
    FX_MUL_S,
    FX_ADDK_S,
    FX_SUBK_S,
    FX_MULK_S,
    FX_DIVK_S,
    FX_MODK_S,
    FX_DIVP2_S,
    FX_MODP2_S,
    FX_L_ADDK_S,
    FX_L_SUBK_S,
    FX_L_MULK_S,
    FX_L_DIVK_S,
    FX_L_MODK_S,
    FX_L_DIVP2_S,
    FX_L_MODP2_S,
    // A comparison and the FX_DECIDE after it, in one: decided on it.
    FX_LTK_D,
    FX_GTK_D,
    FX_LEK_D,
    FX_GEK_D,
    FX_EQK_D,
    FX_NEK_D,
    FX_L_LTK_D,
    FX_L_GTK_D,
    FX_L_LEK_D,
    FX_L_GEK_D,
    FX_L_EQK_D,
    FX_L_NEK_D,
    // FX_ELSTORE1 of a loaded value: *p at the index on top (_L); *q at
    // the index *p (_LL).
    FX_ELSTORE1_L,
    FX_ELSTORE1_LL,
    // A comparison of a symbol's value and FX_DECIDE, in one.
    FX_S_LTK_D,
    FX_S_GTK_D,
    FX_S_LEK_D,
    FX_S_GEK_D,
    FX_S_EQK_D,
    FX_S_NEK_D,
    // An operation and the FX_STORESYM after it, in one: its value into
    // the cached symbol of `to`.
    FX_ADDK_SS,
    FX_SUBK_SS,
    FX_MULK_SS,
    FX_DIVK_SS,
    FX_MODK_SS,
    FX_DIVP2_SS,
    FX_MODP2_SS,
    FX_S_ADDK_SS,
    FX_S_SUBK_SS,
    FX_S_MULK_SS,
    FX_S_DIVK_SS,
    FX_S_MODK_SS,
    FX_S_DIVP2_SS,
    FX_S_MODP2_SS,
    FX_KINDS
};

// In *e the element of the numeric array of `arr` at x (the first stored
// dimension, the last index) and y; false when the array is not such an
// array or an index is out of its range: the handler reports it.
inline bool fused_element(const symbol *arr, double x, double **e) {
    array *a = static_cast<array *>(arr->pointer);
    if (!a || a->type != 'd' || a->dimensions != 1 || !(x >= 0 && x < (double)a->bounds[0])) return false;
    *e = array_numbers(a) + (size_t)x;
    return true;
}
inline bool fused_element(const symbol *arr, double x, double y, double **e) {
    array *a = static_cast<array *>(arr->pointer);
    if (!a || a->type != 'd' || a->dimensions != 2 || !(x >= 0 && x < (double)a->bounds[0]) ||
        !(y >= 0 && y < (double)a->bounds[1]))
        return false;
    *e = array_numbers(a) + (size_t)x + (size_t)y * (size_t)a->bounds[0];
    return true;
}

struct fused_op {
    int kind;
    const void *code;   // where the walk evaluates it (set by the walk)
    const double *p;    // FX_LOAD and the K forms: a number or a main-program variable
    const command *cmd; // FX_SYM, FX_STORESYM: the command holding the cache
    const double *q;    // FX_EL2K: the second index; the FX_L_ and FX_S_ forms: the K form's *p
    const symbol *arr;  // the element forms: the array's symbol (of the main program)
    int skip;           // the short cuts: where they go on when taken
    double k;           // FX_DIVP2, FX_MODP2: the inverse of *p
    const command *to;  // the _SS forms: the store's command
};

struct fused_expr {
    static constexpr int max_ops = 32, max_depth = 8;
    fused_op ops[max_ops + 1];
    double *dst = nullptr;    // FX_STORE
    command *last;            // the POPDBLSYM, DOARRAY or DECIDE ending the run
    command *taken = nullptr; // after a true DECIDE: past its jump
    // Where the walk goes on after the store, or after a false DECIDE,
    // once the jump there is settled (see fused_after); null until then.
    command *after = nullptr;
};

// Where the walk goes on after the store or a false DECIDE of `fx`, as
// past_jump finds it past the labels there; kept in fx->after once the jump there no longer
// changes (it is a resolved jump whose kind the walk has settled, or no
// jump at all).
command *fused_after(fused_expr *fx);

// Reads the run starting at `c` (a PUSHDBL or PUSHDBLSYM) and sets c->fused.
void read_fused(command *c);

// The symbol of a variable command whose cache was renewed (a local, after
// each entry of its subroutine), resolved as the push's own quick form
// would; null leaves it to the handler.
symbol *resolve_fused(const command *c);
