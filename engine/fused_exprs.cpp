// Numeric statements in one step: reading a run of commands into its list
// of operations (see fused_exprs.h).
#include "engine/fused_exprs.h"

#include <cstring>

#include "engine/function_codes.h"
#include "engine/counted_loops.h"
#include "engine/quick_switch.h"

symbol *resolve_fused(const command *c) { return quick_resolve(const_cast<command *>(c), syNUMBER); }

// Past the labels at `c`: they only mark a place (an endif's, a loop's).
static command *past_labels(command *c) {
    while (c->type == LABEL) c = c->next;
    return c;
}

command *fused_after(fused_expr *fx) {
    command *j = past_labels(fx->last->next);
    command *to = past_labels(past_jump(j));
    // A jump still to be resolved becomes QGOTO; a resolved one is looked
    // at by the walk once (tag2) before past_jump may go through it.
    bool settled;
    switch (j->type) {
    case QGOTO: settled = j->symbol && j->tag2 != HEAD_UNKNOWN; break;
    case GOTO:
    case BREAK:
    case MINOR_BREAK:
    case CONTINUE: settled = false; break;
    default: settled = true; break;
    }
    if (settled) fx->after = to;
    return to;
}

// The operation of an operator command, or -1.
static int binary_kind(const command *c) {
    switch (c->type) {
    case DBLADD: return FX_ADD;
    case DBLMIN: return FX_SUB;
    case DBLMUL: return FX_MUL;
    case DBLDIV: return FX_DIV;
    case LT: return FX_LT;
    case GT: return FX_GT;
    case LE: return FX_LE;
    case GE: return FX_GE;
    case EQ: return FX_EQ;
    case NE: return FX_NE;
    case FUNCTION: return c->tag == fMOD ? FX_MOD : -1;
    default: return -1;
    }
}

// The label a jump names.
static const char *target_name(const command *j) {
    return j->pointer ? static_cast<const char *>(j->pointer) : j->name;
}

// Whether k is a power of two whose inverse (in *inv) is a normal number:
// then x / k and x * *inv are the same number for every x.
static bool power_of_two(double k, double *inv) {
    int e;
    double m = std::frexp(k, &e);
    if (m != 0.5 && m != -0.5) return false;
    double r = 1.0 / k;
    if (!(std::fabs(r) >= DBL_MIN) || !std::isfinite(r) || r * k != 1.0) return false;
    *inv = r;
    return true;
}

// The operation doing `a` and then `b`, or -1: a load and the K form
// taking it, and an operation and the store or DECIDE ending the list.
static int combined_kind(int a, int b) {
    auto from = [a](int first, int last, int to) { return a >= first && a <= last ? to + (a - first) : -1; };
    if (a == FX_LOAD && b >= FX_ADDK && b <= FX_MODP2) return FX_L_ADDK + (b - FX_ADDK);
    if (a == FX_SYM && b >= FX_ADDK && b <= FX_MODP2) return FX_S_ADDK + (b - FX_ADDK);
    if (a == FX_LOAD && b == FX_ELSTORE1) return FX_ELSTORE1_L;
    if (a == FX_LOAD && b == FX_ELSTORE1_L) return FX_ELSTORE1_LL;
    if (b == FX_STORE)
        for (int k : {from(FX_ADD, FX_MUL, FX_ADD_S), from(FX_ADDK, FX_DIVK, FX_ADDK_S),
                      from(FX_MODK, FX_MODP2, FX_MODK_S), from(FX_L_ADDK, FX_L_DIVK, FX_L_ADDK_S),
                      from(FX_L_MODK, FX_L_MODP2, FX_L_MODK_S)})
            if (k >= 0) return k;
    if (b == FX_STORESYM)
        for (int k : {from(FX_ADDK, FX_DIVK, FX_ADDK_SS), from(FX_MODK, FX_MODP2, FX_MODK_SS),
                      from(FX_S_ADDK, FX_S_DIVK, FX_S_ADDK_SS), from(FX_S_MODK, FX_S_MODP2, FX_S_MODK_SS)})
            if (k >= 0) return k;
    if (b == FX_DECIDE)
        for (int k : {from(FX_LTK, FX_NEK, FX_LTK_D), from(FX_L_LTK, FX_L_NEK, FX_L_LTK_D),
                      from(FX_S_LTK, FX_S_NEK, FX_S_LTK_D)})
            if (k >= 0) return k;
    return -1;
}

// Folds pairs of the `n` operations of fx into one each (fewer steps
// through the walk's dispatch), each new one again with the one before
// it; the list still ends at its store or DECIDE. A short cut's target
// starts an operation of its own.
static void combine_ops(fused_expr &fx, int n) {
    bool target[fused_expr::max_ops + 1] = {};
    for (int i = 0; i < n; i++)
        if (fx.ops[i].kind == FX_ANDSHORT || fx.ops[i].kind == FX_ORSHORT) target[fx.ops[i].skip] = true;
    int moved[fused_expr::max_ops + 1]; // where each operation is now
    bool starts[fused_expr::max_ops];   // whether a short cut goes on there
    int m = 0;
    for (int i = 0; i < n; i++) {
        fx.ops[m] = fx.ops[i];
        starts[m] = target[i];
        moved[i] = m++;
        int k;
        while (m > 1 && !starts[m - 1] && (k = combined_kind(fx.ops[m - 2].kind, fx.ops[m - 1].kind)) >= 0) {
            fused_op &into = fx.ops[m - 2], &op = fx.ops[m - 1];
            if (into.kind == FX_LOAD) {
                // *p stays the load's; what the other one reads joins it.
                into.q = op.p;
                into.k = op.k;
                into.arr = op.arr;
                into.cmd = op.cmd;
            } else if (into.kind == FX_SYM) {
                // cmd stays the variable's, whose cache is read.
                into.q = op.p;
                into.k = op.k;
            }
            if (op.kind == FX_STORESYM) into.to = op.cmd;
            into.kind = k;
            m--;
            for (int j = 0; j <= i; j++)
                if (moved[j] == m) moved[j] = m - 1;
        }
    }
    moved[n] = m;
    for (int i = 0; i < m; i++)
        if (fx.ops[i].kind == FX_ANDSHORT || fx.ops[i].kind == FX_ORSHORT)
            fx.ops[i].skip = moved[fx.ops[i].skip];
}

// Not read to its end: an element's array or a command to be converted
// by its first run is not resolved yet.
constexpr int NOT_YET = -100;

// The list for the run from `c`; FUSED_NONE when it is not such a run,
// FUSED_AGAIN when a variable of the main program is still to be resolved
// (the list is whole, reading it through its cache), NOT_YET when the run
// could not be read to its end yet.
static int read_run(command *c, fused_expr &fx) {
    // Either every variable command is the main program's or none is
    // (constants are on no reference chain: they always look like it).
    int main = -1;
    bool unresolved = false;
    int n = 0, depth = 0;
    // Open elements (the depth at their marker) and short cuts (their
    // operation, the depth below their left operand, their label's name).
    int marks[fused_expr::max_depth], nmarks = 0;
    struct open_short {
        int op, depth;
        const char *label;
    } shorts[fused_expr::max_depth];
    int nshorts = 0;
    for (command *p = c;; p = p->next) {
        if (n == fused_expr::max_ops) return FUSED_NONE;
        if (p->type == PUSHDBLSYM || p->type == POPDBLSYM || p->type == DOARRAY) {
            if (main < 0) main = still_main(p);
            else if (main != (int)still_main(p)) return FUSED_NONE;
        }
        fused_op &op = fx.ops[n];
        op.p = nullptr;
        op.cmd = p;
        op.arr = nullptr;
        op.skip = 0;
        op.to = nullptr;
        int k;
        if (p->type == PUSHDBL || p->type == PUSHDBLSYM) {
            op.kind = FX_LOAD;
            if (p->type == PUSHDBL) {
                op.p = static_cast<const double *>(p->pointer);
            } else if (symbol *s = main != 0 ? fixed_symbol(p) : nullptr) {
                op.p = &s->value;
            } else {
                if (main != 0) unresolved = true;
                op.kind = FX_SYM;
            }
            if (++depth > fused_expr::max_depth) return FUSED_NONE;
            n++;
        } else if (p->type == PUSHFREE) {
            // An element's marker: nothing on the list's stack.
            if (nmarks == fused_expr::max_depth) return FUSED_NONE;
            marks[nmarks++] = depth;
        } else if (p->type == FUNCTION_OR_ARRAY) {
            // Decided at its first run.
            return main != 0 ? NOT_YET : FUSED_NONE;
        } else if (p->type == DOARRAY) {
            int count = p->tag, mode = p->tag2;
            // The indices are counted at its first run.
            if (count < 0) return main != 0 ? NOT_YET : FUSED_NONE;
            if (count < 1 || count > 2 || (mode != 0 && mode != 1) || !nmarks) return FUSED_NONE;
            if (depth != marks[--nmarks] + count + mode) return FUSED_NONE;
            symbol *s = main != 0 ? fixed_symbol(p) : nullptr;
            if (!s) return main != 0 ? NOT_YET : FUSED_NONE;
            op.arr = s;
            if (mode == 0) {
                // Indices that are plain loads: read with the element.
                if (count == 1 && n >= 1 && fx.ops[n - 1].kind == FX_LOAD) {
                    fused_op &i = fx.ops[n - 1];
                    i.kind = FX_EL1K;
                    i.arr = s;
                    i.cmd = p;
                } else if (count == 2 && n >= 2 && fx.ops[n - 1].kind == FX_LOAD &&
                           fx.ops[n - 2].kind == FX_LOAD) {
                    fused_op &i = fx.ops[n - 2];
                    i.kind = FX_EL2K;
                    i.q = fx.ops[n - 1].p;
                    i.arr = s;
                    i.cmd = p;
                    n--;
                } else {
                    op.kind = count == 1 ? FX_EL1 : FX_EL2;
                    n++;
                }
                depth -= count - 1;
            } else {
                if (nmarks || nshorts || depth != count + 1) return FUSED_NONE;
                op.kind = count == 1 ? FX_ELSTORE1 : FX_ELSTORE2;
                fx.last = p;
                n++;
                break;
            }
        } else if (p->type == ANDSHORT || p->type == ORSHORT) {
            // a, the short cut, GOTO L, b, LABEL L, AND (or OR)
            command *j = p->next;
            if (depth < 1 || nshorts == fused_expr::max_depth || (j->type != GOTO && j->type != QGOTO))
                return FUSED_NONE;
            op.kind = p->type == ANDSHORT ? FX_ANDSHORT : FX_ORSHORT;
            shorts[nshorts++] = {n, depth - 1, target_name(j)};
            n++;
            p = j;
        } else if (p->type == LABEL) {
            if (!nshorts) return FUSED_NONE;
            open_short &o = shorts[--nshorts];
            const char *name = p->name ? p->name : static_cast<const char *>(p->pointer);
            command *combine = p->next;
            int want = fx.ops[o.op].kind == FX_ANDSHORT ? AND : OR;
            if (!name || !o.label || std::strcmp(name, o.label) != 0 || combine->type != want ||
                depth != o.depth + 2)
                return FUSED_NONE;
            op.kind = want == AND ? FX_AND : FX_OR;
            op.cmd = combine;
            depth--;
            n++;
            // Taken, the short cut goes on after the combining operation.
            fx.ops[o.op].skip = n;
            p = combine;
        } else if ((k = binary_kind(p)) >= 0) {
            if (depth < 2) return FUSED_NONE;
            depth--;
            // The right operand a plain load: the two in one operation.
            if (n > 0 && fx.ops[n - 1].kind == FX_LOAD && depth >= 1) {
                fused_op &prev = fx.ops[n - 1];
                prev.kind = k + (FX_ADDK - FX_ADD);
                // A constant power of two divides as a multiplication
                // by its inverse: the same correctly rounded quotient.
                double inv;
                if ((k == FX_DIV || k == FX_MOD) && prev.cmd->type == PUSHDBL &&
                    power_of_two(*prev.p, &inv)) {
                    prev.kind = k == FX_DIV ? FX_DIVP2 : FX_MODP2;
                    prev.k = inv;
                }
                prev.cmd = p;
            } else {
                op.kind = k;
                n++;
            }
        } else if (p->type == NEGATE || (p->type == FUNCTION && p->tag == fINT)) {
            if (depth < 1) return FUSED_NONE;
            op.kind = p->type == NEGATE ? FX_NEG : FX_INT;
            n++;
        } else if (p->type == POPDBLSYM) {
            if (depth != 1 || nmarks || nshorts || n < 2) return FUSED_NONE;
            if (symbol *s = main != 0 ? fixed_symbol(p) : nullptr) {
                op.kind = FX_STORE;
                fx.dst = &s->value;
            } else {
                if (main != 0) unresolved = true;
                op.kind = FX_STORESYM;
            }
            fx.last = p;
            n++;
            break;
        } else {
            return FUSED_NONE;
        }
        // A value on its own feeding DECIDE ends the run there.
        if (p->next->type == DECIDE && depth == 1 && !nmarks && !nshorts && n > 0) {
            if (n == fused_expr::max_ops) return FUSED_NONE;
            fused_op &d = fx.ops[n++];
            d.kind = FX_DECIDE;
            d.cmd = p->next;
            fx.last = p->next;
            break;
        }
    }
    // A single push and its store gain nothing.
    if (n < 3) return FUSED_NONE;
    combine_ops(fx, n);
    return unresolved ? FUSED_AGAIN : FUSED_LIST;
}

void read_fused(command *c) {
    if (quick_off[QF_EXPR]) {
        c->fused = FUSED_NONE;
        return;
    }
    fused_expr fx;
    int r = read_run(c, fx);
    if (r == NOT_YET) {
        // Tried again at the next few runs (a short cut may leave the
        // right operand's commands unresolved for a while), then given up.
        c->fused =
            c->fused > FUSED_GIVE_UP ? (c->fused == FUSED_UNKNOWN ? FUSED_AGAIN : c->fused - 1) : FUSED_NONE;
        return;
    }
    if (r == FUSED_AGAIN && c->fused != FUSED_AGAIN) {
        c->fused = FUSED_AGAIN;
        return;
    }
    if (r == FUSED_NONE) {
        c->fused = FUSED_NONE;
        return;
    }
    // Still unresolved at the second reading: such variables are read
    // through their caches, checked at every run.
    // Kept for the whole run, as the commands are.
    if (fx.last->type == DECIDE) fx.taken = fx.last->next->next;
    c->fused_list = new fused_expr(fx);
    c->fused = FUSED_LIST;
}
