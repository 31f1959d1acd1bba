// Counted loops: reading a loop's head into its compiled form.
#include "engine/counted_loops.h"

std::vector<counted_head> counted_heads;

// The head's compiled form, if `h` starts one whose jump back is resolved:
// HEAD_COUNTED; HEAD_UNKNOWN while that jump is still a plain GOTO.
static int compile_counted_head(command *h, counted_head &out) {
    int d = 0, n = 0;
    command *p = h;
    for (;; p = p->next) {
        if (p->type == SKIPONCE) break;
        if (n == counted_head::max_ops) return HEAD_OTHER;
        head_op &op = out.ops[n++];
        op.value = nullptr;
        op.cmd = p;
        switch (p->type) {
        case PUSHDBL:
        case PUSHDBLSYM:
            op.kind = opLOAD;
            if (p->type == PUSHDBL) {
                op.value = static_cast<const double *>(p->pointer);
            } else if (symbol *s = fixed_symbol(p)) {
                op.value = &s->value;
                out.reads_main = true;
            } else {
                op.kind = opSYM;
            }
            op.slot = d;
            if (++d > counted_head::max_depth) return HEAD_OTHER;
            break;
        case DBLADD:
        case DBLMIN:
        case DBLMUL:
        case DBLDIV:
            op.kind = p->type == DBLADD   ? opADD
                      : p->type == DBLMIN ? opMIN
                      : p->type == DBLMUL ? opMUL
                                          : opDIV;
            if (--d < 1) return HEAD_OTHER;
            op.slot = d - 1;
            break;
        case NEGATE:
            op.kind = opNEG;
            if (d < 1) return HEAD_OTHER;
            op.slot = d - 1;
            break;
        default: return HEAD_OTHER;
        }
    }
    out.ops[n].kind = opEND;
    command *back = p->next;
    if (d != 3) return HEAD_OTHER;
    if (back->type == GOTO) return HEAD_UNKNOWN;
    if (back->type != QGOTO || !back->symbol) return HEAD_OTHER;
    // Without caches to check, the values may have the usual forms.
    int i = 0, k = 0;
    for (; k < 3 && i < n; k++) {
        const head_op *o = out.ops + i;
        if (o[0].kind != opLOAD || o[0].slot != k) break;
        head_value &hv = out.values[k];
        hv.a = hv.b = o[0].value;
        if (i + 2 < n && o[1].kind == opLOAD && o[2].kind >= opADD && o[2].kind <= opDIV && o[2].slot == k) {
            hv.kind = o[2].kind;
            hv.b = o[1].value;
            i += 3;
        } else if (i + 1 < n && o[1].kind == opNEG) {
            hv.kind = opNEG;
            i += 2;
        } else {
            hv.kind = opLOAD;
            i += 1;
        }
    }
    out.shaped = k == 3 && i == n;
    int others = 0;
    for (k = 0; k < 3 && out.shaped; k++) {
        if (out.values[k].kind == opLOAD) continue;
        others++;
        out.op_slot = k;
        out.op_kind = out.values[k].kind;
    }
    out.one_op = out.shaped && others <= 1;
    out.skip = p;
    out.load0 = static_cast<command *>(back->symbol)->next;
    out.inc = out.load0->next;
    out.store = out.inc->next;
    out.load = out.store->next;
    command *check = out.load->next, *decide = check->next;
    if (out.load0->type != PUSHDBLSYM || out.inc->type != FORINCREMENT || out.store->type != POPDBLSYM ||
        out.load->type != PUSHDBLSYM || check->type != FORCHECK || decide->type != DECIDE)
        return HEAD_OTHER;
    out.past = decide->next;
    out.body = out.past->next;
    symbol *v = fixed_symbol(out.store);
    if (v && v == fixed_symbol(out.load0) && v == fixed_symbol(out.load)) {
        out.fixed = out.reads_main = true;
        out.var = &v->value;
    }
    return HEAD_COUNTED;
}

// The first quick use of the resolved jump `j`, which continues at `h`
// (the command after its target's markers): whether that is a counted
// loop's head is decided, and if so the pass done.
__attribute__((noinline)) command *first_loop_head_pass(command *j, command *h) {
    counted_head hd;
    int kind = compile_counted_head(h, hd);
    if (kind != HEAD_COUNTED) {
        j->tag2 = kind;
        return h;
    }
    j->tag = (int32_t)counted_heads.size();
    j->tag2 = HEAD_COUNTED;
    counted_heads.push_back(hd);
    if (command *n = counted_loop_pass(counted_heads.back())) return n;
    return h;
}
