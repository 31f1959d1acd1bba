// Elements of the main program: deciding whether a PUSHFREE starts one.
#include "engine/main_elements.h"

std::vector<fixed_element> fixed_elements;

// Decides a PUSHFREE's tag2 (and tag); left EL_UNKNOWN while a command is
// still to be converted or resolved by its first run.
__attribute__((noinline)) void classify_element(command *c) {
    command *i1 = c->next, *d = i1->next, *a;
    auto unresolved = [](const command *x) {
        return x->type == FUNCTION_OR_ARRAY || (x->type == DOARRAY && x->tag < 0);
    };
    c->tag2 = EL_OTHER;
    if (i1->type != PUSHDBLSYM || !still_main(i1)) return;
    fixed_element f{};
    const double *k = nullptr;
    if (d->type == DOARRAY || unresolved(d)) {
        a = d;
        f.n = 1;
    } else if ((d->type == PUSHDBLSYM || d->type == PUSHDBL) &&
               (d->next->type == DOARRAY || unresolved(d->next))) {
        a = d->next;
        if (d->type == PUSHDBL) {
            k = static_cast<const double *>(d->pointer);
        } else if (!still_main(d)) {
            return;
        } else if (symbol *s = cached_symbol(d)) {
            k = &s->value;
        }
        if (a->tag == 2 && a->tag2 == 0) f.n = 2;
        else f.n = 1, f.mode = 1;
    } else {
        return;
    }
    symbol *s1 = cached_symbol(i1), *as = a->type == DOARRAY ? cached_symbol(a) : nullptr;
    if (unresolved(a) || !s1 || !as || (d != a && !k)) {
        c->tag2 = EL_UNKNOWN; // decided on a later run
        return;
    }
    if (a->tag != f.n || a->tag2 != f.mode || !still_main(a)) return;
    f.lo = &s1->value;
    if (f.n == 2) f.hi = f.lo, f.lo = k; // the last index varies fastest
    if (f.mode == 1) f.value = k;
    f.arr = as;
    f.owner = a;
    f.next = a->next;
    command *k2 = f.next, *op = k2->next;
    if (f.mode == 0 && (k2->type == PUSHDBL || k2->type == PUSHDBLSYM) && op->type >= LT && op->type <= NE) {
        if (k2->type == PUSHDBL) {
            f.operand = static_cast<const double *>(k2->pointer);
        } else if (symbol *s = still_main(k2) ? cached_symbol(k2) : nullptr) {
            f.operand = &s->value;
        }
        if (f.operand) {
            f.relop = op->type;
            f.after = op->next;
            if (f.after->type == DECIDE) f.decide = f.after;
        }
    }
    c->tag = (int32_t)fixed_elements.size();
    c->tag2 = EL_FIXED;
    fixed_elements.push_back(f);
}
