// Which runs of commands are read into one numeric step, and into which
// operations: the list must do what the commands would, or not be made.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <sstream>
#include <string>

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

// The operations of a list, in order, to its end.
void expect_kinds(const fused_expr *fx, std::initializer_list<int> kinds) {
    int i = 0;
    for (int k : kinds) {
        EXPECT_EQ(fx->ops[i].kind, k) << "operation " << i;
        if (fx->ops[i].kind >= FX_STORE) break;
        i++;
    }
    EXPECT_EQ(i + 1, (int)kinds.size()) << "the list ends at operation " << i;
}

// The commands of a statement in postfix words: `v` a variable, a number,
// an operator, `mod`, `neg`, `=v` the store, `?` DECIDE and its jump, `[`
// an element's marker, `a1`/`a2` the element of 1 or 2 indices, `a1=`/`a2=`
// the store into one.
void postfix(Commands &r, const char *words) {
    std::istringstream in(words);
    std::string w;
    static const struct {
        const char *word;
        int type;
    } ops[] = {{"+", DBLADD}, {"-", DBLMIN}, {"*", DBLMUL}, {"/", DBLDIV}, {"<", LT},       {">", GT},
               {"<=", LE},    {">=", GE},    {"=", EQ},     {"<>", NE},    {"neg", NEGATE}, {"[", PUSHFREE}};
    while (in >> w) {
        int type = -1;
        for (const auto &o : ops)
            if (w == o.word) type = o.type;
        if (type >= 0) r.add(type);
        else if (w == "v") r.variable(PUSHDBLSYM);
        else if (w == "=v") r.variable(POPDBLSYM);
        else if (w == "mod") r.function(fMOD);
        else if (w == "?") {
            r.add(DECIDE);
            r.add(GOTO);
        } else if (w[0] == 'a') {
            command *el = r.variable(DOARRAY);
            el->tag = w[1] - '0';
            el->tag2 = w.size() > 2;
        } else r.number(std::stod(w));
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
    // The loads on the right are taken with their operators, the first
    // with the load before it, the last with the store.
    EXPECT_EQ(op[0].kind, FX_L_MULK);
    EXPECT_EQ(*op[0].p, 3);
    EXPECT_EQ(op[0].q, &n->value);
    EXPECT_EQ(op[1].kind, FX_ADDK_S);
    EXPECT_EQ(*op[1].p, 1);
    EXPECT_EQ(c->fused_list->dst, &v->value);
    EXPECT_EQ(c->fused_list->last, store);
}

TEST(Fused, OperationsTakenInPairs) {
    // A load with the K form after it, and an operation with the store or
    // DECIDE ending the list, are one operation each; not so an operation
    // with its operands computed (but for + - * stored), a DECIDE on what
    // is not a comparison, 2-D element stores.
    struct Case {
        const char *words;
        std::initializer_list<int> kinds;
        bool locals = false; // the commands of a subroutine
    } cases[] = {
        {"v 1 + =v", {FX_L_ADDK_S}},
        {"3 v * =v", {FX_L_MULK_S}},
        {"v 1 <> ?", {FX_L_NEK_D}},
        {"v 2 mod 0 = ?", {FX_L_MODP2, FX_EQK_D}},
        {"v 1 + v < ?", {FX_L_ADDK, FX_LTK_D}},
        {"v 3 / ?", {FX_L_DIVK, FX_DECIDE}},
        {"v v 1 + < ?", {FX_LOAD, FX_L_ADDK, FX_LT, FX_DECIDE}},
        {"v v 1 + / =v", {FX_LOAD, FX_L_ADDK, FX_DIV, FX_STORE}},
        {"v v v * - =v", {FX_LOAD, FX_L_MULK, FX_SUB_S}},
        {"v neg =v", {FX_LOAD, FX_NEG, FX_STORE}},
        {"v v 4 / mod =v", {FX_LOAD, FX_L_DIVP2, FX_MOD, FX_STORE}},
        {"[ v a1 v + =v", {FX_EL1K, FX_ADDK_S}},
        {"[ v v a1=", {FX_ELSTORE1_LL}},
        {"[ v 1 + v a1=", {FX_L_ADDK, FX_ELSTORE1_L}},
        {"[ v v v a2=", {FX_LOAD, FX_LOAD, FX_LOAD, FX_ELSTORE2}},
        {"[ v v 1 - a1=", {FX_LOAD, FX_L_SUBK, FX_ELSTORE1}},
        // The same for a subroutine's locals, read through their caches: a
        // local with the K form after it, a K form with the store into a
        // local, a comparison with DECIDE; a computed divisor or a store
        // after an operation on two computed values stays apart.
        {"v 1 + =v", {FX_S_ADDK_SS}, true},
        {"v 2 < ?", {FX_S_LTK_D}, true},
        {"v 2 mod 0 = ?", {FX_S_MODP2, FX_EQK_D}, true},
        {"3 v * 1 + =v", {FX_LOAD, FX_SYM, FX_MUL, FX_ADDK_SS}, true},
        {"v 3 / =v", {FX_S_DIVK_SS}, true},
        {"v v + =v", {FX_SYM, FX_SYM, FX_ADD, FX_STORESYM}, true},
        {"v v 1 - < ?", {FX_SYM, FX_S_SUBK, FX_LT, FX_DECIDE}, true},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.words);
        Commands r;
        postfix(r, t.words);
        if (t.locals)
            for (command &c : r.cmds) {
                c.cache_epoch = &r.sub_epoch;
                c.cache_stamp = r.sub_epoch;
            }
        command *c = r.link();
        read_fused(c);
        ASSERT_EQ(c->fused, FUSED_LIST);
        expect_kinds(c->fused_list, t.kinds);
    }

    // What each one reads: the load's *p, then the other's.
    Commands r;
    postfix(r, "[ v v a1=");
    command *c = r.link();
    read_fused(c);
    ASSERT_EQ(c->fused, FUSED_LIST);
    const fused_op &el = c->fused_list->ops[0];
    EXPECT_EQ(el.p, &r.symbols[0].value);
    EXPECT_EQ(el.q, &r.symbols[1].value);
    EXPECT_EQ(el.arr, &r.symbols[2]);
}

TEST(Fused, GoesOnPastTheLabels) {
    // v = v + 1 at the end of nested blocks: on at what follows their
    // labels, kept once no jump there may still change; a jump not
    // resolved yet is looked at again next time.
    struct Case {
        int labels, end;
        bool kept;
    } cases[] = {{2, PRINT, true}, {1, GOTO, false}};
    for (const Case &t : cases) {
        SCOPED_TRACE(t.end);
        Commands r;
        postfix(r, "v 1 + =v");
        for (int i = 0; i < t.labels; i++) r.add(LABEL);
        command *end = r.add(t.end);
        command *c = r.link();
        read_fused(c);
        ASSERT_EQ(c->fused, FUSED_LIST);
        EXPECT_EQ(fused_after(c->fused_list), end);
        EXPECT_EQ(c->fused_list->after, t.kept ? end : nullptr);
    }
}

TEST(Fused, PowersOfTwoByTheirInverse) {
    // n / 2, mod(n, 0.5) by multiplication; n / 3, n / v and a divisor
    // whose inverse is not a normal number keep the division (each with
    // its load and store in one operation).
    struct Case {
        double k;
        int kind;
        bool mod;
    } cases[] = {
        {2, FX_L_DIVP2_S, false},        {0.5, FX_L_MODP2_S, true},       {-4, FX_L_DIVP2_S, false},
        {3, FX_L_DIVK_S, false},         {0x1p-1030, FX_L_DIVK_S, false}, {0x1p1023, FX_L_DIVK_S, false},
        {0x1p1022, FX_L_DIVP2_S, false}, {6, FX_L_MODK_S, true},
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
        const fused_op &op = c->fused_list->ops[0];
        EXPECT_EQ(op.kind, t.kind) << t.k;
        EXPECT_EQ(*op.q, t.k);
        if (t.kind == FX_L_DIVP2_S || t.kind == FX_L_MODP2_S) {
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
    EXPECT_EQ(c->fused_list->ops[0].kind, FX_L_DIVK_S);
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
    expect_kinds(c->fused_list, {FX_L_MODP2, FX_EQK_D});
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
    expect_kinds(x->fused_list, {FX_L_LTK, FX_LOAD, FX_NEG, FX_INT, FX_ADD_S});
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
    // Read through the cache: taken with the operation after it, which
    // then stores on its own.
    expect_kinds(c->fused_list, {FX_S_ADDK, FX_STORE});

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
    expect_kinds(sc->fused_list, {FX_S_DIVP2_SS});
    EXPECT_EQ(sc->fused_list->ops[0].cmd, first);
    EXPECT_EQ(sc->fused_list->ops[0].to, store);
    EXPECT_EQ(*sc->fused_list->ops[0].q, 2);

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
    expect_kinds(c->fused_list, {FX_L_ADDK, FX_EL2K, FX_ELSTORE1});
    EXPECT_EQ(c->fused_list->ops[1].arr, m);
    EXPECT_EQ(*c->fused_list->ops[1].q, 2);
    EXPECT_EQ(c->fused_list->ops[2].arr, a);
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
    expect_kinds(sc->fused_list, {FX_L_GTK, FX_ANDSHORT, FX_L_LTK, FX_AND, FX_DECIDE});
    // Taken, the short cut goes on at what follows the AND.
    EXPECT_EQ(sc->fused_list->ops[1].skip, 4);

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
