// Counted loops in one step: the compiled form of a `for` loop's head and
// the pass the walk makes with it (see the qgoto quick form).
#pragma once

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/command.h"
#include "engine/symbols.h"

// The jump back from `next` (or `continue`) lands on the loop's head: the
// start, end and step evaluated again, SKIPONCE, the jump to the increment,
// the push of the variable, FORINCREMENT, its store, push and FORCHECK, and
// DECIDE. When start, end and step are made of numbers and variables with
// + - * / and negation only, the whole pass is done at once, without the
// stack (every one of those commands leaves it as it found it).
//
// The head's commands never change their type, so the jump keeps what it
// found: tag2 is HEAD_OTHER, or HEAD_COUNTED with tag indexing the head's
// compiled form below. Checked on every pass: that it is not a first pass,
// the divisors (the handler reports a zero one) and the caches, except
// those of the main program, which stay valid once filled (its epoch never
// changes and its symbols are never freed): those are read directly.

enum { HEAD_UNKNOWN = 0, HEAD_COUNTED = 1, HEAD_OTHER = 2 };

// The evaluation of start, end and step: each op writes the slot of the
// stack entry its command would leave on top; the list ends with opEND.
enum { opEND, opLOAD, opSYM, opADD, opMIN, opMUL, opDIV, opNEG };

struct head_op {
    int kind;
    int slot;
    const double *value; // opLOAD: a number, or a fixed variable's value
    const command *cmd;  // opSYM: the command holding the cache
};

// A value of the usual forms, read without the op list: a load, a load
// negated, or an operator on two loads.
struct head_value {
    int kind; // opLOAD, opNEG or the operator
    const double *a, *b;
};

struct counted_head {
    static constexpr int max_ops = 12, max_depth = 8;
    bool shaped = false; // each value one of the usual forms (values)
    bool one_op = false; // shaped, and at most one value is not a plain load:
    int op_slot = 0;     // that one (with op_kind not opLOAD), if any
    int op_kind = opLOAD;
    bool fixed = false;      // the loop variable's commands are of the main program
    bool reads_main = false; // some value read through a kept symbol (fixed_symbol)
    head_op ops[max_ops + 1];
    head_value values[3];
    double *var = nullptr; // fixed: the loop variable
    command *skip, *load0, *inc, *store, *load;
    command *body, *past; // where DECIDE continues: on, or out of the loop
};

// A command is the main program's while its epoch is (a subroutine's
// commands are pointed at the subroutine's epoch on its first entry, all
// at once): then what its cache held stays.
inline bool still_main(const command *c) { return c->cache_epoch == &main_epoch; }

// The compiled heads, indexed by the jump's tag.
extern std::vector<counted_head> counted_heads;

// The symbol of a command of the main program whose cache is filled.
inline symbol *fixed_symbol(const command *c) { return still_main(c) ? cached_symbol(c) : nullptr; }

// Start, end and step into v[0..2]; false for a cache not valid or a
// divisor the handler reports.
inline bool counted_head_values(const counted_head &hd, double *v) {
    static const void *const code[] = {&&end, &&load, &&sym, &&add, &&min, &&mul, &&div, &&neg};
    const head_op *op = hd.ops;
    goto *code[op->kind];
load:
    v[op->slot] = *op->value;
    op++;
    goto *code[op->kind];
sym:
    if (symbol *s = cached_symbol(op->cmd)) {
        v[op->slot] = s->value;
        op++;
        goto *code[op->kind];
    }
    return false;
add:
    v[op->slot] += v[op->slot + 1];
    op++;
    goto *code[op->kind];
min:
    v[op->slot] -= v[op->slot + 1];
    op++;
    goto *code[op->kind];
mul:
    v[op->slot] *= v[op->slot + 1];
    op++;
    goto *code[op->kind];
div:
    if (!(std::fabs(v[op->slot + 1]) >= DBL_MIN)) return false;
    v[op->slot] /= v[op->slot + 1];
    op++;
    goto *code[op->kind];
neg:
    v[op->slot] = -v[op->slot];
    op++;
    goto *code[op->kind];
end:
    return true;
}

inline bool head_value_of(const head_value &hv, double &v) {
    double a = *hv.a, b = *hv.b;
    switch (hv.kind) {
    case opLOAD: v = a; return true;
    case opNEG: v = -a; return true;
    case opADD: v = a + b; return true;
    case opMIN: v = a - b; return true;
    case opMUL: v = a * b; return true;
    default:
        if (!(std::fabs(b) >= DBL_MIN)) return false;
        v = a / b;
        return true;
    }
}

// One pass: the command DECIDE would continue at, or null when something
// is unusual; nothing is changed before the store, so the commands can then
// run one by one.
__attribute__((always_inline)) inline command *counted_loop_pass(const counted_head &hd) {
    if (hd.skip->tag2 == 1 || hd.inc->tag2 == 1) return nullptr; // a first pass
    // The head's commands are all of one subroutine or of the main program.
    if (hd.reads_main && !still_main(hd.store)) return nullptr;
    double v[counted_head::max_depth];
    if (hd.one_op) {
        // Three loads, one of them maybe with an operator: the usual head.
        v[0] = *hd.values[0].a;
        v[1] = *hd.values[1].a;
        v[2] = *hd.values[2].a;
        if (hd.op_kind != opLOAD) {
            double &a = v[hd.op_slot], b = *hd.values[hd.op_slot].b;
            switch (hd.op_kind) {
            case opNEG: a = -a; break;
            case opADD: a = a + b; break;
            case opMIN: a = a - b; break;
            case opMUL: a = a * b; break;
            default:
                if (!(std::fabs(b) >= DBL_MIN)) return nullptr;
                a = a / b;
                break;
            }
        }
    } else if (hd.shaped) {
        if (!head_value_of(hd.values[0], v[0]) || !head_value_of(hd.values[1], v[1]) ||
            !head_value_of(hd.values[2], v[2]))
            return nullptr;
    } else if (!counted_head_values(hd, v)) {
        return nullptr;
    }
    double s = v[0], e = v[1], st = v[2], x;
    if (hd.fixed) {
        x = *hd.var + st;
        *hd.var = x;
    } else {
        symbol *from = cached_symbol(hd.load0), *sym = cached_symbol(hd.store);
        if (!from || !sym || sym != cached_symbol(hd.load)) return nullptr;
        x = from->value + st;
        sym->value = x;
    }
    bool go = (st >= 0 && s <= x && x <= e) || (st <= 0 && e <= x && x <= s);
    return go ? hd.body : hd.past;
}

// The first quick use of the resolved jump `j`, which continues at `h`
// (the command after its target's markers): whether that is a counted
// loop's head is decided, and if so the pass done.
command *first_loop_head_pass(command *j, command *h);
