// The executor: walks the command list and calls one handler per command.
#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/calls.h"
#include "engine/quick_calls.h"
#include "engine/command.h"
#include "engine/counted_loops.h"
#include "engine/fused_exprs.h"
#include "engine/handlers.h"
#include "engine/main_elements.h"
#include "engine/operators.h"
#include "engine/quick_strings.h"
#include "engine/quick_switch.h"
#include "engine/stack.h"
#include "engine/symbols.h"
#include "engine/gui_table.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

static const char *type_name(int type) {
    return type >= 0 && type < COMMAND_TYPES ? explanation[type] : "???";
}

static void report_not_implemented(command *cmd) {
    int next = cmd->next ? cmd->next->type : 0;
    errorf(ERR, "Command %s (%d, right before '%s') not implemented", type_name(cmd->type), cmd->type,
           type_name(next));
}

#ifdef ZUV_FUZZ
// The fuzz targets give each run a budget of commands; -1 is none.
long fuzz_steps_left = -1;
#endif

// ---- Handler table -----------------------------------------------------
// The plain handler of every type that has one, so that the walk reaches
// it directly from the command's type.

typedef void (*handler)(command *);

static void swap_command(command *) { swap(); }
static void duplicate_command(command *) { duplicate(); }

static handler handlers[COMMAND_TYPES];

static void set_handler(std::initializer_list<int> types, handler h) {
    for (int t : types) handlers[t] = h;
}

static void init_handlers() {
    set_handler({GOTO, QGOTO, GOSUB, QGOSUB, CALL, QCALL}, jump);
    set_handler({RETURN, RET_FROM_FUN}, myreturn);
    set_handler({BIND}, mybind);
    set_handler({DECIDE}, decide);
    set_handler({FINDNOP}, findnop);
    set_handler({EXCEPTION}, exception);
    set_handler({ANDSHORT, ORSHORT}, logical_shortcut);
    set_handler({SKIPONCE}, skiponce);
    set_handler({RESETSKIPONCE}, resetskiponce);
    set_handler({COMPILE}, compile);
    set_handler({EXECUTE, EXECUTE2}, execute);
    set_handler({DIM}, dim);
    set_handler({FUNCTION}, function);
    set_handler({DOARRAY}, doarray);
    set_handler({ARRAYLINK}, arraylink);
    set_handler({PUSHARRAYREF}, pusharrayref);
    set_handler({CLEARREFS}, clearrefs);
    set_handler({ARRAYDIMENSION, ARRAYSIZE}, query_array);
    set_handler({TOKEN, TOKEN2, SPLIT, SPLIT2}, token);
    set_handler({TOKENALT, TOKENALT2, SPLITALT, SPLITALT2}, tokenalt);
    set_handler({STARTFOR}, startfor);
    set_handler({FORCHECK}, forcheck);
    set_handler({FORINCREMENT}, forincrement);
    set_handler({SWITCH_COMPARE}, switch_compare);
    set_handler({NEXT_CASE}, next_case);
    set_handler({BREAK, MINOR_BREAK}, mybreak);
    set_handler({CONTINUE}, mycontinue);
    set_handler({PUSH_SWITCH_MARK}, push_switch_mark);
    set_handler({CLEAN_SWITCH_MARK}, clean_switch_mark);
    set_handler({DBLADD, DBLMIN, DBLMUL, DBLDIV, DBLPOW}, dblbin);
    set_handler({NEGATE}, negate);
    set_handler({PUSHDBLSYM}, pushdblsym);
    set_handler({POP}, popcommand);
    set_handler({POPDBLSYM}, popdblsym);
    set_handler({PUSHDBL}, pushdbl);
    set_handler({REQUIRE}, require);
    set_handler({PUSHFREE}, pushfree);
    set_handler({MAKELOCAL}, makelocal);
    set_handler({MAKESTATIC}, makestatic);
    set_handler({NUMPARAM}, numparam);
    set_handler({PUSHSYMLIST}, pushsymlist_cmd);
    set_handler({POPSYMLIST}, popsymlist_cmd);
    set_handler({RETVAL}, retval);
    set_handler({POKE}, poke);
    set_handler({POKEFILE}, pokefile);
    set_handler({SWAP}, swap_command);
    set_handler({DUPLICATE}, duplicate_command);
    set_handler({AND, OR, NOT}, boole);
    set_handler({LT, GT, LE, GE, EQ, NE}, dblrelop);
    set_handler({STREQ, STRNE, STRLT, STRLE, STRGT, STRGE}, strrelop);
    set_handler({PUSHSTRSYM}, pushstrsym);
    set_handler({POPSTRSYM}, popstrsym);
    set_handler({PUSHSTR}, pushstr);
    set_handler({CONCAT}, concat);
    set_handler({PUSHSTRPTR}, pushstrptr);
    set_handler({CHANGESTRING}, changestring);
    set_handler({GLOB}, myglob);
    set_handler({PRINT}, print);
    set_handler({MYREAD}, myread);
    set_handler({RESTORE, QRESTORE}, restore);
    set_handler({ONESTRING}, onestring);
    set_handler({READDATA}, readdata);
    set_handler({OPEN}, myopen);
    set_handler({CHECKOPEN, CHECKSEEK}, checkopen);
    set_handler({CLOSE}, myclose);
    set_handler({cPUSHSTREAM}, push_switch);
    set_handler({cPOPSTREAM}, pop_switch);
    set_handler({SEEK, SEEK2}, myseek);
    set_handler({TESTEOF}, testeof);
    set_handler({WAIT}, mywait);
    set_handler({BELL}, mybell);
    set_handler({MOVE}, mymove);
    set_handler({CLEARSCR}, clearscreen);
    set_handler({COLOUR}, colour);
    set_handler({CHKPROMPT}, chkprompt);
    set_handler({ERROR}, do_error);
    set_handler({PUTCHAR}, putchars);
}

// ---- The walk ------------------------------------------------------------
// Each command jumps straight to the code of the next one's type (one
// indirect jump per command, taken from a table of labels). The commands
// a loop body is made of have quick forms here that run when their
// operands are as usual (numbers, resolved caches); a quick form cannot
// fail and goes straight on. Every other case calls the plain handler.
//
// Compiled twice: with the command trace and without it, so the untraced
// walk does not test for it on every command. Only a plain handler (poke
// "infolevel") changes the level; the walk then returns true and the
// caller continues in the other form.

#ifdef ZUV_FUZZ
#define FUZZ_STEP()                                      \
    if (fuzz_steps_left >= 0 && --fuzz_steps_left < 0) { \
        endreason = ENDREASON_END;                       \
        return false;                                    \
    }
#else
#define FUZZ_STEP()
#endif

#define DISPATCH()                                                                         \
    {                                                                                      \
        c = current;                                                                       \
        FUZZ_STEP()                                                                        \
        if (tracing) std_diag("executing", c->type, c->name);                              \
        if (__builtin_expect((unsigned)c->type >= (unsigned)COMMAND_TYPES, 0)) goto other; \
        goto *labels[c->type];                                                             \
    }
// A numeric statement or condition starting at this push: in one step
// (see the fused block below).
#define FUSED()                                                                      \
    if (!tracing) {                                                                  \
        if (__builtin_expect(c->fused != FUSED_LIST, 0) && c->fused != FUSED_NONE) { \
            read_fused(c);                                                           \
            if (c->fused == FUSED_LIST)                                              \
                for (fused_op *o = c->fused_list->ops;; o++) {                       \
                    o->code = fused_code[o->kind];                                   \
                    if (o->kind >= FX_STORE) break;                                  \
                }                                                                    \
        }                                                                            \
        if (c->fused == FUSED_LIST) FX_ENTER();                                      \
    }
// Into the fused run starting at c (see the fused block below).
#define FX_ENTER()          \
    {                       \
        fx = c->fused_list; \
        fop = fx->ops;      \
        ft = fst - 1;       \
        goto * fop->code;   \
    }
// On at `current`: straight into the next run when one starts there.
#define FX_ON()                       \
    {                                 \
        c = current;                  \
        if (c->fused == FUSED_LIST) { \
            FUZZ_STEP()               \
            FX_ENTER();               \
        }                             \
        DISPATCH();                   \
    }
#define NEXT()             \
    {                      \
        current = c->next; \
        DISPATCH();        \
    }

// Whether the marker `m` starts a call with one argument of the forms the
// pushfree quick form computes: the call's command (QCALL), `m` itself when
// not, null while the call is unresolved and it cannot be told yet.
static command *call_shape(command *m) {
    command *a = m->next, *after = a->next;
    if (a->type != PUSHDBL && a->type != PUSHDBLSYM) return m;
    if (after->type == PUSHDBL) {
        int t = after->next->type;
        if (t != DBLMIN && t != DBLADD) return m;
        after = after->next->next;
    }
    if (after->type == QCALL) return after;
    return after->type == CALL || after->type == FUNCTION_OR_ARRAY ? nullptr : m;
}

// A value just computed that a subroutine returns (`return x`,
// `return a + b`): the exit sequence right after it is taken at once.
#define RETURN_OR_NEXT()                                                                            \
    {                                                                                               \
        command *n = c->next;                                                                       \
        if (!tracing && n->type == CLEARREFS && !quick_off[QF_CALL] && quick_return(n)) DISPATCH(); \
        NEXT();                                                                                     \
    }

// Where a truth value v just left on top goes on at `s`: when `s` is the
// shortcut of `and` (v true) or `or` (v false) that is not taken, straight
// to the right operand, as that shortcut's quick form would go.
static inline command *past_shortcut(command *s, bool v) {
    if (s->type == ANDSHORT ? v : s->type == ORSHORT && !v) return s->next->next;
    return s;
}

// The operator right after a push of the number k, applied at once to the
// number on top, as its quick form would after the push; a comparison
// feeding DECIDE jumps as DECIDE would. Null: not that case, push as usual.
__attribute__((always_inline)) static inline command *fold_operand(command *op, double k) {
    stackentry *l = stackhead->next;
    if (l->type != stNUMBER) return nullptr;
    double a = l->value;
    bool v;
    // Tests in a row rather than a switch: each push site then predicts
    // its own operator instead of sharing one indirect jump.
    int t = op->type;
    double r;
    if (t == DBLADD) {
        r = a + k;
    } else if (t == DBLMIN) {
        r = a - k;
    } else if (t == DBLMUL) {
        r = a * k;
    } else if (t == DBLDIV) {
        if (!(std::fabs(k) >= DBL_MIN)) return nullptr; // the handler reports it
        r = a / k;
    } else if (t == LT) {
        v = a < k;
    } else if (t == GT) {
        v = a > k;
    } else if (t == LE) {
        v = a <= k;
    } else if (t == GE) {
        v = a >= k;
    } else if (t == EQ) {
        v = a == k;
    } else if (t == NE) {
        v = a != k;
    } else {
        return nullptr;
    }
    if (t <= DBLDIV) {
        // An assignment of the result (x = x + 1) is done here too, and a
        // resolved jump after it taken.
        command *store = op->next;
        if (store->type == POPDBLSYM) {
            if (symbol *sym = cached_symbol(store)) {
                sym->value = r;
                stackhead = l;
                return past_jump(store->next);
            }
        }
        l->value = r;
        return store;
    }
    command *d = op->next;
    if (d->type == DECIDE) {
        stackhead = l;
        return v ? d->next->next : decided_false(d);
    }
    l->value = v ? 1 : 0;
    return past_shortcut(d, v);
}

// A string entry pushed without filling it: the slot keeps a buffer it
// owns, as a spare for a result (see lent_text and pending_append).
static inline stackentry *push_spare_slot() {
    char *spare = nullptr;
    if (stackhead->type == stSTRING) {
        spare = stackhead->pointer;
        stackhead->pointer = nullptr;
    }
    stackentry *e = push();
    e->type = stSTRING;
    e->pointer = spare;
    return e;
}

// The K forms: what each makes of the value a and the number b (fop->k
// the inverse of b for the powers of two), and when it leaves the run to the
// handler (before anything has changed). Each has its form on the top,
// on a load (FX_L_), on a local (FX_S_), and the ones storing (_S, _SS)
// or deciding (_D) with them; the table of codes is made from these too.
#define FX_ARITH_K(X)                                     \
    X(addk, ADDK, a + b, false)                           \
    X(subk, SUBK, a - b, false)                           \
    X(mulk, MULK, (a * b), false)                         \
    X(divk, DIVK, a / b, !(std::fabs(b) >= DBL_MIN))      \
    X(modk, MODK, a - (double)to_int32(a / b) * b, false) \
    X(divp2, DIVP2, a * fop->k, false)                    \
    X(modp2, MODP2, a - (double)to_int32(a * fop->k) * b, false)
#define FX_COMPARE_K(X) \
    X(ltk, LTK, a < b)  \
    X(gtk, GTK, a > b)  \
    X(lek, LEK, a <= b) \
    X(gek, GEK, a >= b) \
    X(eqk, EQK, a == b) \
    X(nek, NEK, a != b)

template <bool tracing> static bool run_commands() {
    static void *labels[COMMAND_TYPES];
    static const void *fused_code[FX_KINDS];
    // The fused run being evaluated: its list, operation and value stack.
    fused_expr *fx = nullptr;
    const fused_op *fop = nullptr;
    // ft points at the top value, so an empty stack points one below fst:
    // that place is a slot of its own, never read.
    double fst_slots[fused_expr::max_depth + 2], *const fst = fst_slots + 1, *ft = fst, fb;
    symbol *fs;
    if (!labels[0]) {
        for (int t = 0; t < COMMAND_TYPES; t++) labels[t] = handlers[t] ? &&plain : &&other;
        for (int t : {LABEL, cSUBLINK, NOP, BREAK_HERE, CONTINUE_HERE, CONTINUE_CORRECTION, BREAK_MARK,
                      USER_FUNCTION, END_FUNCTION, DOCU, DATA})
            labels[t] = &&marker;
            // Each operation's code by its kind; one left out stops the run
            // at once rather than jumping nowhere.
#define FX_K_CODES(name, NAME, expr, fails)                                                   \
    {FX_##NAME, &&fx_##name}, {FX_L_##NAME, &&fx_l_##name}, {FX_##NAME##_S, &&fx_##name##_s}, \
        {FX_L_##NAME##_S, &&fx_l_##name##_s}, {FX_S_##NAME, &&fx_s_##name},                   \
        {FX_##NAME##_SS, &&fx_##name##_ss}, {FX_S_##NAME##_SS, &&fx_s_##name##_ss},
#define FX_COMPARE_CODES(name, NAME, cond)                                                    \
    {FX_##NAME, &&fx_##name}, {FX_L_##NAME, &&fx_l_##name}, {FX_##NAME##_D, &&fx_##name##_d}, \
        {FX_L_##NAME##_D, &&fx_l_##name##_d}, {FX_S_##NAME, &&fx_s_##name},                   \
        {FX_S_##NAME##_D, &&fx_s_##name##_d},
        static const struct {
            int kind;
            const void *code;
        } fused_labels[] = {{FX_LOAD, &&fx_load},
                            {FX_SYM, &&fx_sym},
                            {FX_ADD, &&fx_add},
                            {FX_SUB, &&fx_sub},
                            {FX_MUL, &&fx_mul},
                            {FX_DIV, &&fx_div},
                            {FX_LT, &&fx_lt},
                            {FX_GT, &&fx_gt},
                            {FX_LE, &&fx_le},
                            {FX_GE, &&fx_ge},
                            {FX_EQ, &&fx_eq},
                            {FX_NE, &&fx_ne},
                            {FX_MOD, &&fx_mod},
                            {FX_NEG, &&fx_neg},
                            {FX_INT, &&fx_int},
                            {FX_AND, &&fx_and},
                            {FX_OR, &&fx_or},
                            {FX_ANDSHORT, &&fx_andshort},
                            {FX_ORSHORT, &&fx_orshort},
                            {FX_EL1, &&fx_el1},
                            {FX_EL2, &&fx_el2},
                            {FX_EL1K, &&fx_el1k},
                            {FX_EL2K, &&fx_el2k},
                            {FX_STORE, &&fx_store},
                            {FX_STORESYM, &&fx_storesym},
                            {FX_ELSTORE1, &&fx_elstore1},
                            {FX_ELSTORE2, &&fx_elstore2},
                            {FX_DECIDE, &&fx_decide},
                            {FX_ADD_S, &&fx_add_s},
                            {FX_SUB_S, &&fx_sub_s},
                            {FX_MUL_S, &&fx_mul_s},
                            {FX_ELSTORE1_L, &&fx_elstore1_l},
                            {FX_ELSTORE1_LL, &&fx_elstore1_ll},
                            FX_ARITH_K(FX_K_CODES) FX_COMPARE_K(FX_COMPARE_CODES)};
#undef FX_COMPARE_CODES
#undef FX_K_CODES
        for (const auto &f : fused_labels) fused_code[f.kind] = f.code;
        for (int k = 0; k < FX_KINDS; k++)
            if (!fused_code[k]) {
                errorf(FATAL, "no code for fused operation %d", k);
                return false;
            }
        labels[FIRST_COMMAND] = &&first;
        labels[QGOTO] = &&qgoto;
        labels[END] = &&end;
        labels[EXIT] = &&exit;
        labels[DECIDE] = &&decide;
        labels[SKIPPER] = &&skipper;
        labels[SKIPONCE] = &&skiponce;
        labels[FUNCTION] = &&function;
        labels[FORCHECK] = &&forcheck;
        labels[FORINCREMENT] = &&forincrement;
        for (int t : {DBLADD, DBLMIN, DBLMUL, DBLDIV}) labels[t] = &&arith;
        for (int t : {LT, GT, LE, GE, EQ, NE}) labels[t] = &&relop;
        labels[PUSHDBLSYM] = &&pushdblsym;
        labels[POPDBLSYM] = &&popdblsym;
        labels[PUSHDBL] = &&pushdbl;
        labels[FUNCTION_OR_ARRAY] = labels[STRINGFUNCTION_OR_ARRAY] = &&function_or_array;
        labels[QCALL] = &&qcall;
        labels[PUSHFREE] = &&pushfree;
        labels[POP] = &&pop;
        labels[REQUIRE] = &&require;
        labels[PUSHSYMLIST] = &&pushsymlist;
        labels[POPSYMLIST] = &&popsymlist;
        labels[CLEARREFS] = &&clearrefs;
        labels[NUMPARAM] = &&numparam;
        labels[RETVAL] = &&retval;
        labels[DOARRAY] = &&doarray;
        labels[ANDSHORT] = labels[ORSHORT] = &&shortcut;
        labels[AND] = labels[OR] = &&andor;
        labels[PUSHSTRSYM] = &&pushstrsym;
        labels[CONCAT] = &&concat;
        for (int t : {STREQ, STRNE, STRLT, STRLE, STRGT, STRGE}) labels[t] = &&strrelop;
        // The quick forms switched off go to their plain handlers.
        static const struct {
            int form;
            int types[9]; // ended by FIRST_COMMAND
        } forms[] = {
            {QF_JUMP, {QGOTO, SKIPONCE}},
            {QF_DECIDE, {DECIDE}},
            {QF_FOR, {FORCHECK, FORINCREMENT}},
            {QF_ARITH, {DBLADD, DBLMIN, DBLMUL, DBLDIV}},
            {QF_RELOP, {LT, GT, LE, GE, EQ, NE}},
            {QF_VARIABLE, {PUSHDBLSYM, POPDBLSYM}},
            {QF_CONSTANT, {PUSHDBL}},
            {QF_FUNCTION, {FUNCTION}},
            {QF_CALL, {QCALL, CLEARREFS}},
            {QF_ELEMENT, {DOARRAY}},
            {QF_STACK, {POP, REQUIRE, PUSHSYMLIST, POPSYMLIST, NUMPARAM, RETVAL}},
            {QF_LOGIC, {ANDSHORT, ORSHORT, AND, OR}},
            {QF_STRING, {PUSHSTRSYM, CONCAT, STREQ, STRNE, STRLT, STRLE, STRGT, STRGE}},
        };
        for (const auto &f : forms)
            if (quick_off[f.form])
                for (const int *t = f.types; *t != FIRST_COMMAND; t++) labels[*t] = &&plain;
        // PUSHFREE starts both a quick call and a quick element.
        if (quick_off[QF_CALL] && quick_off[QF_ELEMENT]) labels[PUSHFREE] = &&plain;
    }
    command *c;
    DISPATCH();

plain:
    handlers[c->type](c);
advance:
    // A handler that reported an error stops the walk where it is.
    if (endreason != ENDREASON_NONE) return false;
    current = current->next;
    if ((infolevel >= DEBUG) != tracing) return true;
    DISPATCH();

other:
    if (c->type >= OPENWIN && c->type <= LAST_COMMAND && gui_wrappers[c->type]) {
        gui_wrappers[c->type](c);
        goto advance;
    }
    report_not_implemented(c);
    return false;

first:
    // The list always ends with the empty record `cmdhead` (type 0).
    if (c != cmdhead) report_not_implemented(c);
    return false;

marker:
    NEXT();

qgoto:
    // Resolved: straight past the markers after the label, unless every
    // command is being traced.
    if (c->symbol && !tracing) {
        command *h = static_cast<command *>(c->symbol)->next;
        // Back to a counted loop's head: the whole pass at once, if it can.
        if (c->tag2 != HEAD_OTHER) {
            if (c->tag2 == HEAD_UNKNOWN) {
                h = first_loop_head_pass(c, h);
            } else if (command *n = counted_loop_pass(counted_heads[(size_t)c->tag])) {
                h = n;
            }
        }
        current = h;
        DISPATCH();
    }
    jump(c);
    goto advance;

end:
    endreason = ENDREASON_END;
    return false;

exit : {
    stackentry *e = pop(stNUMBER);
    double v = e->value;
    exitcode = (v >= -2147483648.0 && v <= 2147483647.0) ? (int)v : -2147483647 - 1;
    endreason = ENDREASON_EXIT;
    return false;
}

decide : {
    stackentry *e = stackhead->next;
    if (e->type == stNUMBER) {
        stackhead = e;
        current = e->value != 0 ? c->next->next : tracing ? c->next : decided_false(c);
        DISPATCH();
    }
    decide(c);
    goto advance;
}

skipper:
    skipper(c);
    if (endreason != ENDREASON_NONE) return false;
    DISPATCH(); // runs the chosen jump itself

skiponce:
    if (c->tag2 == 1) {
        skiponce(c);
        goto advance;
    }
    // The jump back to the loop's increment follows: taken at once.
    if (!tracing && c->next->type == QGOTO && c->next->symbol) {
        command *t = static_cast<command *>(c->next->symbol)->next;
        // There the loop variable is pushed for FORINCREMENT.
        if (t->type == PUSHDBLSYM && t->next->type == FORINCREMENT) {
            if (symbol *sym = cached_symbol(t)) {
                stackentry *e = push();
                e->type = stNUMBER;
                e->value = sym->value;
                c = current = t->next;
                goto forincrement;
            }
        }
        current = t;
        DISPATCH();
    }
    NEXT();

function:
    if (numeric_function_in_place(c->tag)) NEXT();
    if (!tracing) {
        if (command *n = quick_string_function(c)) {
            current = n;
            DISPATCH();
        }
    }
    if (lent.consumer == c) settle_lent();
    function(c);
    goto advance;

forcheck : {
    // Stack: start, end, step, value (top); the verdict replaces the start.
    stackentry *v = stackhead->next, *step = v->next;
    stackentry *end = step ? step->next : nullptr, *start = end ? end->next : nullptr;
    if (start && v->type == stNUMBER && step->type == stNUMBER && end->type == stNUMBER &&
        start->type == stNUMBER) {
        double x = v->value, st = step->value, e = end->value, s = start->value;
        bool go = (st >= 0 && s <= x && x <= e) || (st <= 0 && e <= x && x <= s);
        start->value = go ? 1 : 0;
        stackhead = end;
        NEXT();
    }
    forcheck(c);
    goto advance;
}

forincrement : {
    // Stack: start, end, step, value (top).
    stackentry *v = stackhead->next, *step = v->next;
    if (c->tag2 == 1) { // first pass: exactly the start (see startfor)
        c->tag2 = 0;
        v->value = step->next->next->value;
    } else {
        v->value += step->value;
    }
    // The fixed tail of a counted loop's head: store the value, push it
    // again and check it, then decide; done here in one go when both
    // variable commands are resolved to the same symbol and every entry
    // is a number, as FORCHECK's quick form requires.
    command *store = c->next, *load = store->next, *check = load->next;
    if (!tracing && store->type == POPDBLSYM && load->type == PUSHDBLSYM && check->type == FORCHECK &&
        check->next->type == DECIDE && v->type == stNUMBER) {
        symbol *sym = cached_symbol(store);
        stackentry *end = step->next, *start = end ? end->next : nullptr;
        if (sym && sym == cached_symbol(load) && start && step->type == stNUMBER && end->type == stNUMBER &&
            start->type == stNUMBER) {
            double x = v->value, st = step->value, e = end->value, s = start->value;
            sym->value = x;
            bool go = (st >= 0 && s <= x && x <= e) || (st <= 0 && e <= x && x <= s);
            stackhead = start; // start was the verdict's slot: popped by DECIDE
            current = go ? check->next->next->next : check->next->next;
            DISPATCH();
        }
    }
    NEXT();
}

doarray : {
    // A numeric element with number indices in range is used in place;
    // anything else is the handler's.
    if (numeric_element(c)) NEXT();
    doarray(c);
    goto advance;
}

shortcut : {
    // Taken: the left operand is pushed again and the GOTO after this
    // command skips the right one; otherwise the GOTO is stepped over.
    // The trace reports a taken shortcut, so the handler does it there.
    stackentry *e = stackhead->next;
    if (!tracing && e->type == stNUMBER) {
        double a = e->value;
        if (c->type == ORSHORT ? a != 0 : a == 0) {
            stackentry *d = push();
            d->type = stNUMBER;
            d->value = a;
            current = c->next;
        } else {
            current = c->next->next;
        }
        DISPATCH();
    }
    logical_shortcut(c);
    goto advance;
}

andor : {
    stackentry *r = stackhead->next;
    stackentry *l = r->next;
    if (r->type == stNUMBER && l && l->type == stNUMBER) {
        int a = to_int32(l->value), b = to_int32(r->value);
        bool v = c->type == AND ? (a != 0 && b != 0) : (a != 0 || b != 0);
        if (!tracing && c->next->type == DECIDE) {
            stackhead = l;
            current = v ? c->next->next->next : decided_false(c->next);
            DISPATCH();
        }
        l->value = v;
        stackhead = r;
        NEXT();
    }
    boole(c);
    goto advance;
}

arith : {
    // Two numbers: the result goes into the left one's slot.
    stackentry *r = stackhead->next;
    stackentry *l = r->next;
    if (r->type == stNUMBER && l && l->type == stNUMBER) {
        double a = l->value, b = r->value;
        switch (c->type) {
        case DBLADD: l->value = a + b; break;
        case DBLMIN: l->value = a - b; break;
        case DBLMUL: l->value = a * b; break;
        default:
            // A zero divisor is the handler's (it reports it).
            if (!(std::fabs(b) >= DBL_MIN)) goto full;
            l->value = a / b;
            break;
        }
        stackhead = r;
        RETURN_OR_NEXT();
    }
full:
    dblbin(c);
    goto advance;
}

relop : {
    stackentry *r = stackhead->next;
    stackentry *l = r->next;
    if (r->type == stNUMBER && l && l->type == stNUMBER) {
        double a = l->value, b = r->value;
        bool v;
        switch (c->type) {
        case LT: v = a < b; break;
        case GT: v = a > b; break;
        case LE: v = a <= b; break;
        case GE: v = a >= b; break;
        case EQ: v = a == b; break;
        default: v = a != b; break;
        }
        if (!tracing && c->next->type == DECIDE) {
            stackhead = l;
            current = v ? c->next->next->next : decided_false(c->next);
            DISPATCH();
        }
        l->value = v ? 1 : 0;
        stackhead = r;
        if (!tracing) {
            current = past_shortcut(c->next, v);
            DISPATCH();
        }
        NEXT();
    }
    dblrelop(c);
    goto advance;
}

pushdblsym:
    FUSED();
pushdblsym_one : {
    symbol *sym = cached_symbol(c);
    if (!sym && !tracing) sym = quick_resolve(c, syNUMBER);
    if (sym) {
        if (!tracing) {
            // return v: the exit sequence follows.
            if (c->next->type == CLEARREFS) {
                stackentry *e = push();
                e->type = stNUMBER;
                e->value = sym->value;
                RETURN_OR_NEXT();
            }
            if (command *n = fold_operand(c->next, sym->value)) {
                current = n;
                DISPATCH();
            }
        }
        stackentry *e = push();
        e->type = stNUMBER;
        e->value = sym->value;
        if (!tracing) {
            // mod(x, k): the constant and the function applied at once.
            command *k = c->next, *f = k->next;
            if (k->type == PUSHDBL && f->type == FUNCTION && f->tag == fMOD) {
                double x = sym->value, y = *static_cast<double *>(k->pointer);
                e->value = x - (double)to_int32(x / y) * y;
                current = f->next;
                DISPATCH();
            }
        }
        RETURN_OR_NEXT();
    }
    pushdblsym(c);
    goto advance;
}

popdblsym : {
    stackentry *e = stackhead->next;
    symbol *sym = cached_symbol(c);
    if (!sym && !tracing) sym = quick_resolve(c, syNUMBER);
    if (sym && e->type == stNUMBER) {
        sym->value = e->value;
        stackhead = e;
        NEXT();
    }
    popdblsym(c);
    goto advance;
}

pushdbl:
    FUSED();
pushdbl_one : {
    double k = *static_cast<double *>(c->pointer);
    if (!tracing) {
        if (command *n = fold_operand(c->next, k)) {
            current = n;
            DISPATCH();
        }
    }
    stackentry *e = push();
    e->type = stNUMBER;
    e->value = k;
    NEXT();
}

// ---- Fused numeric runs (see fused_exprs.h) ------------------------
// Each operation jumps straight to the next one's code; the store or
// DECIDE at the end goes on in the walk. A cache not valid or a divisor
// the handler reports: nothing has changed, the run goes one by one.
#define FX_NEXT() goto *(++fop)->code
#define FX_BIN(name, expr) \
    name:                  \
    fb = *ft--;            \
    *ft = (expr);          \
    FX_NEXT();
// The walk goes on after the store, or as DECIDE on `cond` would (where
// until the jump there is settled: see fx_unsettled).
#define FX_STORED()                                    \
    {                                                  \
        if (!(current = fx->after)) goto fx_unsettled; \
        FX_ON();                                       \
    }
#define FX_DECIDED(cond)                                    \
    {                                                       \
        if (cond) current = fx->taken;                      \
        else if (!(current = fx->after)) goto fx_unsettled; \
        FX_ON();                                            \
    }
#define FX_ON_TOP [[maybe_unused]] double a = *ft, b = *fop->p
#define FX_ON_LOAD [[maybe_unused]] double a = *fop->p, b = *fop->q
// A subroutine's local read through its command's cache, resolved as
// fx_sym resolves it.
#define FX_ON_SYM                                                 \
    symbol *from = cached_symbol(fop->cmd);                       \
    if (!from && !(from = resolve_fused(fop->cmd))) goto fx_fail; \
    [[maybe_unused]] double a = from->value, b = *fop->q
// The symbol the _SS forms store into, found before anything changes.
#define FX_TO_SYM(to)                    \
    symbol *to = cached_symbol(fop->to); \
    if (!to && !(to = resolve_fused(fop->to))) goto fx_fail
// One form of a K operation: its operands, the check that leaves the run
// to the handler, where the value goes, and where the walk goes on.
#define FX_K_FORM(label, operands, fails, put, on) \
    label : {                                      \
        operands;                                  \
        if (fails) goto fx_fail;                   \
        put;                                       \
    }                                              \
    on;
#define FX_K(name, NAME, expr, fails)                                                           \
    FX_K_FORM(fx_##name, FX_ON_TOP, fails, *ft = (expr), FX_NEXT())                             \
    FX_K_FORM(fx_l_##name, FX_ON_LOAD, fails, *++ft = (expr), FX_NEXT())                        \
    FX_K_FORM(fx_##name##_s, FX_ON_TOP, fails, *fx->dst = (expr), FX_STORED())                  \
    FX_K_FORM(fx_l_##name##_s, FX_ON_LOAD, fails, *fx->dst = (expr), FX_STORED())               \
    FX_K_FORM(fx_s_##name, FX_ON_SYM, fails, *++ft = (expr), FX_NEXT())                         \
    FX_K_FORM(fx_##name##_ss, FX_ON_TOP, fails, FX_TO_SYM(to); to->value = (expr), FX_STORED()) \
    FX_K_FORM(fx_s_##name##_ss, FX_ON_SYM, fails, FX_TO_SYM(to); to->value = (expr), FX_STORED())
#define FX_COMPARE(name, NAME, cond) \
    fx_##name : {                    \
        FX_ON_TOP;                   \
        *ft = (cond) ? 1 : 0;        \
    }                                \
    FX_NEXT();                       \
    fx_l_##name : {                  \
        FX_ON_LOAD;                  \
        *++ft = (cond) ? 1 : 0;      \
    }                                \
    FX_NEXT();                       \
    fx_##name##_d : {                \
        FX_ON_TOP;                   \
        FX_DECIDED(cond);            \
    }                                \
    fx_l_##name##_d : {              \
        FX_ON_LOAD;                  \
        FX_DECIDED(cond);            \
    }                                \
    fx_s_##name : {                  \
        FX_ON_SYM;                   \
        *++ft = (cond) ? 1 : 0;      \
    }                                \
    FX_NEXT();                       \
    fx_s_##name##_d : {              \
        FX_ON_SYM;                   \
        FX_DECIDED(cond);            \
    }
fx_load:
    *++ft = *fop->p;
    FX_NEXT();
fx_sym:
    fs = cached_symbol(fop->cmd);
    if (!fs) {
        // A local of a subroutine is resolved here after each entry, as
        // the push's own quick form would.
        command *v = const_cast<command *>(fop->cmd);
        if (!v->name_pooled || !(fs = find_current(v->name, syNUMBER))) goto fx_fail;
        if (fs->link) fs = fs->link;
        cache_symbol(v, fs);
    }
    *++ft = fs->value;
    FX_NEXT();
    FX_BIN(fx_add, *ft + fb)
    FX_BIN(fx_sub, *ft - fb)
    FX_BIN(fx_mul, *ft * fb)
fx_div:
    fb = *ft--;
    if (!(std::fabs(fb) >= DBL_MIN)) goto fx_fail; // the handler reports it
    *ft /= fb;
    FX_NEXT();
    FX_BIN(fx_lt, *ft < fb ? 1 : 0)
    FX_BIN(fx_gt, *ft > fb ? 1 : 0)
    FX_BIN(fx_le, *ft <= fb ? 1 : 0)
    FX_BIN(fx_ge, *ft >= fb ? 1 : 0)
    FX_BIN(fx_eq, *ft == fb ? 1 : 0)
    FX_BIN(fx_ne, *ft != fb ? 1 : 0)
    FX_BIN(fx_mod, *ft - (double)to_int32(*ft / fb) * fb)
    FX_ARITH_K(FX_K)
    FX_COMPARE_K(FX_COMPARE)
fx_add_s:
    *fx->dst = ft[-1] + ft[0];
    FX_STORED();
fx_sub_s:
    *fx->dst = ft[-1] - ft[0];
    FX_STORED();
fx_mul_s:
    *fx->dst = ft[-1] * ft[0];
    FX_STORED();
fx_neg:
    *ft = -*ft;
    FX_NEXT();
fx_int:
    *ft = whole_part(*ft);
    FX_NEXT();
fx_and:
    fb = *ft--;
    *ft = to_int32(*ft) != 0 && to_int32(fb) != 0 ? 1 : 0;
    FX_NEXT();
fx_or:
    fb = *ft--;
    *ft = to_int32(*ft) != 0 || to_int32(fb) != 0 ? 1 : 0;
    FX_NEXT();
fx_andshort:
    // Taken: the left operand combined with itself.
    if (*ft == 0) {
        *ft = 0;
        fop = fx->ops + fop->skip;
        goto * fop->code;
    }
    FX_NEXT();
fx_orshort:
    if (*ft != 0) {
        *ft = to_int32(*ft) != 0 ? 1 : 0;
        fop = fx->ops + fop->skip;
        goto * fop->code;
    }
    FX_NEXT();
fx_el1 : {
    double *e;
    if (!fused_element(fop->arr, *ft, &e)) goto fx_fail; // the handler reports it
    *ft = *e;
    FX_NEXT();
}
fx_el2 : {
    double *e;
    if (!fused_element(fop->arr, *ft, ft[-1], &e)) goto fx_fail;
    *--ft = *e;
    FX_NEXT();
}
fx_el1k : {
    double *e;
    if (!fused_element(fop->arr, *fop->p, &e)) goto fx_fail;
    *++ft = *e;
    FX_NEXT();
}
fx_el2k : {
    double *e;
    if (!fused_element(fop->arr, *fop->q, *fop->p, &e)) goto fx_fail;
    *++ft = *e;
    FX_NEXT();
}
fx_elstore1 : {
    double *e;
    if (!fused_element(fop->arr, ft[-1], &e)) goto fx_fail;
    *e = *ft;
    FX_STORED();
}
fx_elstore2 : {
    double *e;
    if (!fused_element(fop->arr, ft[-1], ft[-2], &e)) goto fx_fail;
    *e = *ft;
    FX_STORED();
}
fx_elstore1_l : {
    double *e;
    if (!fused_element(fop->arr, *ft, &e)) goto fx_fail;
    *e = *fop->p;
    FX_STORED();
}
fx_elstore1_ll : {
    double *e;
    if (!fused_element(fop->arr, *fop->p, &e)) goto fx_fail;
    *e = *fop->q;
    FX_STORED();
}
fx_store:
    *fx->dst = *ft;
    FX_STORED();
fx_storesym:
    fs = cached_symbol(fop->cmd);
    if (!fs && !(fs = resolve_fused(fop->cmd))) goto fx_fail;
    fs->value = *ft;
    FX_STORED();
fx_decide:
    FX_DECIDED(*ft != 0);
fx_unsettled:
    current = fused_after(fx);
    FX_ON();
fx_fail:
    if (c->type == PUSHDBL) goto pushdbl_one;
    if (c->type == PUSHFREE) goto pushfree_one;
    goto pushdblsym_one;
#undef FX_COMPARE
#undef FX_K
#undef FX_K_FORM
#undef FX_TO_SYM
#undef FX_ON_SYM
#undef FX_ON_LOAD
#undef FX_ON_TOP
#undef FX_DECIDED
#undef FX_STORED
#undef FX_BIN
#undef FX_NEXT

function_or_array:
    function_or_array(c);
    DISPATCH(); // runs the converted command

    // The fixed sequence of a subroutine call.
qcall:
    if (!tracing && quick_call(c)) DISPATCH();
    call_subroutine(c);
    goto advance;

pushfree:
    // A call with one number for its argument, a constant, a variable or a
    // variable and a constant with an operator (f(n - 1)): computed here and
    // handed to the call, without the marker and the argument on the stack.
    // The shape is settled once the call has been resolved and kept in
    // `jump` (see call_shape); the call is then read once into `site`.
    if (!tracing && !quick_off[QF_CALL]) {
        if (!c->site && c->jump != c) {
            if (!c->jump) c->jump = call_shape(c);
            if (c->jump && c->jump != c) c->site = read_site(c, c->jump);
        }
        if (const call_site *s = c->site) {
            symbol *sym = s->var ? cached_symbol(s->var) : nullptr;
            if (!s->var || sym || (sym = quick_resolve(s->var, syNUMBER))) {
                double v = s->var ? sym->value : s->constant;
                if (s->op == DBLMIN) v -= s->k;
                else if (s->op == DBLADD) v += s->k;
                // A body that starts with a numeric run goes straight into it.
                if (quick_call_number(s->call, v)) FX_ON();
            }
        }
    }
    FUSED();
pushfree_one : {
    // An element of a numeric array indexed by plain variables: the marker,
    // the index pushes and DOARRAY in one go, when all are resolved and the
    // indices in range (see the doarray quick form); else one by one.
    if (!tracing && !quick_off[QF_ELEMENT]) {
        if (c->tag2 == EL_UNKNOWN) classify_element(c);
        if (c->tag2 == EL_FIXED) {
            const fixed_element &f = fixed_elements[(size_t)c->tag];
            array *arr = static_cast<array *>(f.arr->pointer);
            double x1 = *f.lo;
            if (arr && arr->type == 'd' && arr->dimensions == f.n && still_main(f.owner) && x1 >= 0 &&
                x1 < (double)arr->bounds[0]) {
                size_t off = (size_t)x1;
                if (f.n == 2) {
                    double x2 = *f.hi;
                    if (!(x2 >= 0 && x2 < (double)arr->bounds[1])) goto pushfree_plain;
                    off += (size_t)x2 * (size_t)arr->bounds[0];
                }
                if (f.mode == 1) {
                    array_numbers(arr)[off] = *f.value;
                } else if (f.relop) {
                    // As the operand's push folds it and DECIDE then jumps.
                    double x = array_numbers(arr)[off], k = *f.operand;
                    bool v;
                    switch (f.relop) {
                    case LT: v = x < k; break;
                    case GT: v = x > k; break;
                    case LE: v = x <= k; break;
                    case GE: v = x >= k; break;
                    case EQ: v = x == k; break;
                    default: v = x != k; break;
                    }
                    if (f.decide) {
                        current = v ? f.decide->next->next : f.decide->next;
                    } else {
                        stackentry *e = push();
                        e->type = stNUMBER;
                        e->value = v ? 1 : 0;
                        current = f.after;
                    }
                    DISPATCH();
                } else {
                    stackentry *e = push();
                    e->type = stNUMBER;
                    e->value = array_numbers(arr)[off];
                }
                current = f.next;
                DISPATCH();
            }
            goto pushfree_plain;
        }
        command *i1 = c->next;
        symbol *s1 = i1->type == PUSHDBLSYM ? cached_symbol(i1) : nullptr;
        if (s1) {
            command *d = i1->next, *a;
            double x1 = s1->value, x2 = 0, value = 0;
            int n = 1, mode = 0;
            if (d->type == DOARRAY) {
                a = d;
            } else if (d->next->type == DOARRAY && (d->type == PUSHDBLSYM || d->type == PUSHDBL)) {
                a = d->next;
                symbol *s2 = d->type == PUSHDBLSYM ? cached_symbol(d) : nullptr;
                double k = s2 ? s2->value : d->type == PUSHDBL ? *static_cast<double *>(d->pointer) : 0;
                if (d->type == PUSHDBLSYM && !s2) goto pushfree_plain;
                // a(i, j) or a(i) = k
                if (a->tag == 2 && a->tag2 == 0) n = 2, x2 = k;
                else mode = 1, value = k;
            } else {
                goto pushfree_plain;
            }
            symbol *as = a->tag == n && a->tag2 == mode ? cached_symbol(a) : nullptr;
            array *arr = as ? static_cast<array *>(as->pointer) : nullptr;
            // The last index varies fastest: it is the first stored dimension.
            if (n == 2) std::swap(x1, x2);
            if (arr && arr->type == 'd' && arr->dimensions == n && x1 >= 0 && x1 < (double)arr->bounds[0] &&
                (n == 1 || (x2 >= 0 && x2 < (double)arr->bounds[1]))) {
                size_t off = (size_t)x1 + (n == 2 ? (size_t)x2 * (size_t)arr->bounds[0] : 0);
                if (mode == 1) {
                    array_numbers(arr)[off] = value;
                } else {
                    stackentry *e = push();
                    e->type = stNUMBER;
                    e->value = array_numbers(arr)[off];
                }
                current = a->next;
                DISPATCH();
            }
        }
    }
pushfree_plain:
    stackentry *e = push();
    e->type = stFREE;
    NEXT();
}

pop : {
    stackentry *e = stackhead->next;
    if (e && e->type != stROOT) {
        stackhead = e;
        NEXT();
    }
    popcommand(c);
    goto advance;
}

require:
    // The argument has the wanted type; defaults and errors are the handler's.
    if (stackhead->next->type == c->tag) NEXT();
    require(c);
    goto advance;

pushsymlist:
    pushsymlist();
    NEXT();

popsymlist:
    popsymlist();
    NEXT();

clearrefs : {
    // Chain indexed on the first entry: only the epoch is renewed; the
    // handler reports the chain's length when tracing.
    command *entry = c->ref_next && c->ref_next->type == CLEARREFS ? c->ref_next : c;
    // The usual exit of a subroutine, return included, in one step.
    if (!tracing && entry != c && quick_return(c)) DISPATCH();
    if (!tracing && entry->cache_epoch == &entry->cache_stamp) {
        entry->cache_stamp = ++last_epoch;
        NEXT();
    }
    clearrefs(c);
    goto advance;
}

numparam:
    numparam(c);
    NEXT();

retval : {
    // A value of the subroutine's type on top goes below the return address.
    stackentry *a = stackhead->next, *b = a->next;
    if (!tracing && c->tag != 0 && c->tag == c->tag2 && b && a->type != stROOT && b->type != stROOT) {
        swap_top_two(a, b);
        NEXT();
    }
    retval(c);
    goto advance;
}

    // ---- Strings --------------------------------------------------------
    // A variable's text read at once by a string function, compared or
    // appended to is lent instead of copied (see lent_text); the reader's
    // quick form is in the FUNCTION block above and here.
pushstrsym : {
    if (!tracing) {
        command *reader = c->jump;
        if (!reader) reader = c->jump = lend_consumer(c);
        symbol *sym = cached_symbol(c);
        if (!sym) sym = quick_resolve(c, sySTRING);
        if (sym) {
            const char *text = sym->pointer ? static_cast<const char *>(sym->pointer) : "";
            if (reader->type == CONCAT) {
                // v$ = v$ + v$ (see double_in_place)
                if (reader == c->next->next) {
                    if (command *n = double_in_place(c, sym)) {
                        lent.consumer = nullptr;
                        current = n;
                        DISPATCH();
                    }
                }
                // v$ = v$ + ...: only the pieces are joined on the stack
                // (see pending_append).
                if (!appending.consumer) {
                    stackentry *e = push_spare_slot();
                    if (e->pointer) e->pointer[0] = 0; // the pieces start empty
                    appending.slot = e;
                    appending.sym = sym;
                    appending.consumer = reader;
                    NEXT();
                }
                reader = c;
            }
            if (reader == c) {
                lent.consumer = nullptr;
                push_string_copy(text);
                NEXT();
            }
            stackentry *e = push_spare_slot();
            lent.slot = e;
            lent.text = text;
            lent.sym = sym;
            lent.consumer = reader;
            NEXT();
        }
    }
    pushstrsym(c);
    goto advance;
}

concat:
    if (appending.consumer == c) {
        if (!tracing) {
            if (command *n = quick_append(c)) {
                current = n;
                DISPATCH();
            }
        }
        settle_append();
    }
    concat(c);
    goto advance;

strrelop:
    if (!tracing) {
        if (command *n = quick_string_compare(c)) {
            current = n;
            DISPATCH();
        }
    }
    if (lent.consumer == c) settle_lent();
    strrelop(c);
    goto advance;
}

#undef RETURN_OR_NEXT
#undef FX_COMPARE_K
#undef FX_ARITH_K
#undef FX_ON
#undef FX_ENTER
#undef FUSED
#undef NEXT
#undef DISPATCH
#undef FUZZ_STEP

gui_wrapper gui_wrappers[COMMAND_TYPES] = {};

void run_it(void (*instead)()) {
    current = cmdroot;
    lent = lent_text{}; // nothing is lent from a walk that stopped before
    appending = pending_append{};
    if (instead) {
        instead();
    } else if (endreason == ENDREASON_NONE) {
        if (!handlers[PRINT]) {
            read_quick_switches();
            init_handlers();
        }
        bool traced = infolevel >= DEBUG;
        while (traced ? run_commands<true>() : run_commands<false>()) traced = !traced;
    }
    program_state = 4;
    switch (errorlevel) {
    case FATAL: error(FATAL, "Program terminated due to FATAL error"); break;
    case ERR: error(ERR, "Program stopped due to an error"); break;
    case WARNING: error(WARNING, "Program ended with a warning"); break;
    case NOTE:
    case DEBUG: error(NOTE, "Program ended normally."); break;
    default: break;
    }
}
