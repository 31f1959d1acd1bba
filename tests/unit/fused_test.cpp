// Which runs of commands are read into one numeric step, and into which
// operations: the list must do what the commands would, or not be made.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "engine/function_codes.h"
#include "engine/command.h"
#include "engine/fused_exprs.h"
#include "engine/quick_switch.h"
#include "engine/symbols.h"

namespace {

// A straight run of commands of the main program, ended by an empty record
// like the real list; variables resolved or not.
struct Commands {
    std::deque<command> cmds;
    std::deque<double> numbers;
    std::deque<symbol> symbols;
    uint64_t sub_epoch = 7;

    ~Commands() {
        for (command &c : cmds) delete c.fused_list;
    }

    command *add(int type) {
        cmds.emplace_back();
        cmds.back().type = type;
        return &cmds.back();
    }
    command *number(double v) {
        command *c = add(PUSHDBL);
        numbers.push_back(v);
        c->pointer = &numbers.back();
        return c;
    }
    // A variable command; resolved to a new symbol unless `resolved` is false.
    command *variable(int type, bool resolved = true, symbol **out = nullptr) {
        command *c = add(type);
        if (resolved) {
            symbols.emplace_back();
            cache_symbol(c, &symbols.back());
            if (out) *out = &symbols.back();
        }
        return c;
    }
    command *function(int code) {
        command *c = add(FUNCTION);
        c->tag = code;
        return c;
    }
    command *link() {
        add(FIRST_COMMAND);
        for (size_t i = 0; i + 1 < cmds.size(); i++) {
            cmds[i].next = &cmds[i + 1];
            cmds[i + 1].prev = &cmds[i];
        }
        return &cmds.front();
    }
};

// The operations of a list, in order.
void expect_kinds(const fused_expr *fx, std::initializer_list<int> kinds) {
    int i = 0;
    for (int k : kinds) {
        EXPECT_EQ(fx->ops[i].kind, k) << "operation " << i;
        i++;
    }
}

TEST(Fused, AssignmentWithConstantOperands) {
    // v = 3 * n + 1
    Commands r;
    symbol *n, *v;
    r.number(3);
    r.variable(PUSHDBLSYM, true, &n);
    r.add(DBLMUL);
    r.number(1);
    r.add(DBLADD);
    command *store = r.variable(POPDBLSYM, true, &v);
    command *c = r.link();
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    const fused_op *op = c->fused_list->ops;
    // The loads on the right are taken with their operators.
    EXPECT_EQ(op[0].kind, FX_LOAD);
    EXPECT_EQ(*op[0].p, 3);
    EXPECT_EQ(op[1].kind, FX_MULK);
    EXPECT_EQ(op[1].p, &n->value);
    EXPECT_EQ(op[2].kind, FX_ADDK);
    EXPECT_EQ(*op[2].p, 1);
    EXPECT_EQ(op[3].kind, FX_STORE);
    EXPECT_EQ(c->fused_list->dst, &v->value);
    EXPECT_EQ(c->fused_list->last, store);
}

TEST(Fused, PowersOfTwoByTheirInverse) {
    // n / 2, mod(n, 0.5) by multiplication; n / 3, n / v and a divisor
    // whose inverse is not a normal number keep the division.
    struct Case {
        double k;
        int kind;
        bool mod;
    } cases[] = {
        {2, FX_DIVP2, false},        {0.5, FX_MODP2, true},       {-4, FX_DIVP2, false},
        {3, FX_DIVK, false},         {0x1p-1030, FX_DIVK, false}, {0x1p1023, FX_DIVK, false},
        {0x1p1022, FX_DIVP2, false}, {6, FX_MODK, true},
    };
    for (const Case &t : cases) {
        Commands r;
        r.variable(PUSHDBLSYM);
        r.number(t.k);
        if (t.mod) r.function(fMOD);
        else r.add(DBLDIV);
        r.variable(POPDBLSYM);
        command *c = r.link();
        read_fused(c);
        ASSERT_EQ(c->fused, FUSED_LIST) << t.k;
        const fused_op &op = c->fused_list->ops[1];
        EXPECT_EQ(op.kind, t.kind) << t.k;
        if (t.kind == FX_DIVP2 || t.kind == FX_MODP2) {
            EXPECT_EQ(op.k * t.k, 1.0) << t.k;
        }
    }
    // A variable divisor, even one holding 2, may change.
    Commands v;
    v.variable(PUSHDBLSYM);
    symbol *d;
    v.variable(PUSHDBLSYM, true, &d);
    d->value = 2;
    v.add(DBLDIV);
    v.variable(POPDBLSYM);
    command *c = v.link();
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    EXPECT_EQ(c->fused_list->ops[1].kind, FX_DIVK);
}

TEST(Fused, ConditionFeedingDecide) {
    // if mod(n, 2) = 0 ...; and a comparison inside an expression is a value
    Commands r;
    r.variable(PUSHDBLSYM);
    r.number(2);
    r.function(fMOD);
    r.number(0);
    r.add(EQ);
    command *decide = r.add(DECIDE);
    r.add(GOTO);
    command *c = r.link();
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    const fused_op *op = c->fused_list->ops;
    EXPECT_EQ(op[1].kind, FX_MODP2);
    EXPECT_EQ(op[2].kind, FX_EQK);
    EXPECT_EQ(op[3].kind, FX_DECIDE);
    EXPECT_EQ(c->fused_list->last, decide);

    // x = (a < b) + int(-c): operands computed on the stack
    Commands v;
    v.variable(PUSHDBLSYM);
    v.variable(PUSHDBLSYM);
    v.add(LT);
    v.variable(PUSHDBLSYM);
    v.add(NEGATE);
    v.function(fINT);
    v.add(DBLADD);
    v.variable(POPDBLSYM);
    command *x = v.link();
    read_fused(x);
    ASSERT_EQ(x->fused, FUSED_LIST);
    expect_kinds(x->fused_list, {FX_LOAD, FX_LTK, FX_LOAD, FX_NEG, FX_INT, FX_ADD, FX_STORE});
}

TEST(Fused, NotSuchARun) {
    // A push and its store only; a call after the operands; a string
    // function; an unbalanced operator; a comparison of depth 3 before
    // DECIDE; a function other than mod and int.
    auto none = [](Commands &r) {
        command *c = r.link();
        read_fused(c);
        return c->fused == FUSED_NONE;
    };
    Commands a;
    a.variable(PUSHDBLSYM);
    a.variable(POPDBLSYM);
    EXPECT_TRUE(none(a));
    Commands b;
    b.variable(PUSHDBLSYM);
    b.number(1);
    b.add(DBLMIN);
    b.add(QCALL);
    EXPECT_TRUE(none(b));
    Commands d;
    d.number(1);
    d.add(DBLADD);
    d.variable(POPDBLSYM);
    EXPECT_TRUE(none(d));
    Commands e;
    e.number(1);
    e.number(2);
    e.number(3);
    e.add(LT);
    e.add(DECIDE);
    EXPECT_TRUE(none(e));
    Commands f;
    f.variable(PUSHDBLSYM);
    f.function(fSIN);
    f.variable(POPDBLSYM);
    EXPECT_TRUE(none(f));
    // Deeper than the list's stack.
    Commands g;
    for (int i = 0; i <= fused_expr::max_depth; i++) g.number(i);
    for (int i = 0; i < fused_expr::max_depth; i++) g.add(DBLADD);
    g.variable(POPDBLSYM);
    EXPECT_TRUE(none(g));
}

TEST(Fused, UnresolvedVariablesAndSubroutines) {
    // A main-program variable not resolved yet: read again at the next
    // run; still not resolved then: read through its cache.
    Commands r;
    r.variable(PUSHDBLSYM, false);
    r.number(1);
    r.add(DBLADD);
    r.variable(POPDBLSYM);
    command *c = r.link();
    read_fused(c);
    EXPECT_EQ(c->fused, FUSED_AGAIN);
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    EXPECT_EQ(c->fused_list->ops[0].kind, FX_SYM);

    // A subroutine's commands always go through their caches.
    Commands s;
    command *first = s.variable(PUSHDBLSYM);
    s.number(2);
    s.add(DBLDIV);
    command *store = s.variable(POPDBLSYM);
    first->cache_epoch = store->cache_epoch = &s.sub_epoch;
    first->cache_stamp = store->cache_stamp = s.sub_epoch;
    command *sc = s.link();
    read_fused(sc);
    ASSERT_EQ(sc->fused, FUSED_LIST);
    EXPECT_EQ(sc->fused_list->ops[0].kind, FX_SYM);
    EXPECT_EQ(sc->fused_list->ops[1].kind, FX_DIVP2);
    EXPECT_EQ(sc->fused_list->ops[2].kind, FX_STORESYM);

    // Commands of the main program and of a subroutine mixed: never.
    Commands m;
    command *mf = m.variable(PUSHDBLSYM);
    m.number(2);
    m.add(DBLADD);
    m.variable(POPDBLSYM);
    mf->cache_epoch = &m.sub_epoch;
    command *mc = m.link();
    read_fused(mc);
    EXPECT_EQ(mc->fused, FUSED_NONE);
}

TEST(Fused, ElementsAndShortCuts) {
    // a(i + 1) = m(i, 2) and the short cut of `and` feeding DECIDE
    Commands r;
    symbol *a, *m;
    r.add(PUSHFREE);
    r.variable(PUSHDBLSYM);
    r.number(1);
    r.add(DBLADD);
    r.add(PUSHFREE);
    r.variable(PUSHDBLSYM);
    r.number(2);
    command *read = r.variable(DOARRAY, true, &m);
    read->tag = 2;
    command *write = r.variable(DOARRAY, true, &a);
    write->tag = 1;
    write->tag2 = 1;
    command *c = r.link();
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    // The indices plain loads: read with the element.
    expect_kinds(c->fused_list, {FX_LOAD, FX_ADDK, FX_EL2K, FX_ELSTORE1});
    EXPECT_EQ(c->fused_list->ops[2].arr, m);
    EXPECT_EQ(*c->fused_list->ops[2].q, 2);
    EXPECT_EQ(c->fused_list->ops[3].arr, a);
    EXPECT_EQ(c->fused_list->last, write);

    // x > 1 and y < 2: a, ANDSHORT, GOTO L, b, LABEL L, AND, DECIDE
    Commands s;
    char label[] = "***7";
    s.variable(PUSHDBLSYM);
    s.number(1);
    s.add(GT);
    s.add(ANDSHORT);
    s.add(GOTO)->pointer = label;
    s.variable(PUSHDBLSYM);
    s.number(2);
    s.add(LT);
    s.add(LABEL)->name = label;
    s.add(AND);
    s.add(DECIDE);
    command *sc = s.link();
    read_fused(sc);
    ASSERT_EQ(sc->fused, FUSED_LIST);
    expect_kinds(sc->fused_list, {FX_LOAD, FX_GTK, FX_ANDSHORT, FX_LOAD, FX_LTK, FX_AND, FX_DECIDE});
    // Taken, the short cut goes on at what follows the AND.
    EXPECT_EQ(sc->fused_list->ops[2].skip, 6);

    // The label of another jump: not this short cut's end.
    Commands o;
    char other[] = "***8";
    o.variable(PUSHDBLSYM);
    o.add(ORSHORT);
    o.add(GOTO)->pointer = label;
    o.variable(PUSHDBLSYM);
    o.add(LABEL)->name = other;
    o.add(OR);
    o.add(DECIDE);
    command *oc = o.link();
    read_fused(oc);
    EXPECT_EQ(oc->fused, FUSED_NONE);
}

TEST(Fused, ArrayNotResolvedYet) {
    // A short cut may leave the element's commands unresolved for many
    // runs: tried again a few times, then given up.
    Commands r;
    r.add(PUSHFREE);
    r.number(1);
    command *el = r.variable(DOARRAY, false);
    el->tag = 1;
    r.number(0);
    r.add(GT);
    r.add(DECIDE);
    command *c = r.link();
    int tries = 0;
    for (; tries < 20; tries++) {
        read_fused(c);
        if (c->fused == FUSED_NONE) break;
        EXPECT_LE(c->fused, FUSED_AGAIN);
    }
    EXPECT_EQ(c->fused, FUSED_NONE);
    EXPECT_GT(tries, 2);
    EXPECT_LT(tries, 20);
}

TEST(Fused, SwitchedOff) {
    Commands r;
    r.variable(PUSHDBLSYM);
    r.number(1);
    r.add(DBLADD);
    r.variable(POPDBLSYM);
    command *c = r.link();
    quick_off[QF_EXPR] = true;
    read_fused(c);
    quick_off[QF_EXPR] = false;
    EXPECT_EQ(c->fused, FUSED_NONE);
}

} // namespace
