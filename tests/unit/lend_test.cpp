// Which command may read a string variable's text lent by PUSHSTRSYM:
// only one reached through plain stack commands that cannot change the
// variable, and only with the text as its first operand.
#include <gtest/gtest.h>

#include <deque>

#include "engine/function_codes.h"
#include "engine/command.h"
#include "engine/quick_strings.h"

namespace {

// A straight run of commands, ended by an empty record like the real list.
struct Commands {
    std::deque<command> cmds;
    char s[4] = "s$", other_s[4] = "s$", t[4] = "t$";

    command *add(int type, int tag = 0, char *name = nullptr) {
        cmds.emplace_back();
        command &c = cmds.back();
        c.type = type;
        c.tag = tag;
        c.name = name;
        return &c;
    }
    command *link() {
        add(FIRST_COMMAND);
        for (size_t i = 0; i + 1 < cmds.size(); i++) cmds[i].next = &cmds[i + 1];
        return &cmds.front();
    }
};

TEST(Lend, StringFunctionReadingTheTextFirst) {
    Commands r;
    r.add(PUSHSTRSYM, 0, r.s);
    command *len = r.add(FUNCTION, fLEN);
    EXPECT_EQ(lend_consumer(r.link()), len);

    // mid$(s$, mod(i, l) + 1, 1): the positions are computed in between
    Commands m;
    m.add(PUSHSTRSYM, 0, m.s);
    m.add(PUSHDBLSYM);
    m.add(PUSHDBLSYM);
    m.add(FUNCTION, fMOD);
    m.add(PUSHDBL);
    m.add(DBLADD);
    m.add(PUSHDBL);
    command *mid = m.add(FUNCTION, fMID);
    EXPECT_EQ(lend_consumer(m.link()), mid);

    Commands i;
    i.add(PUSHSTRSYM, 0, i.s);
    i.add(PUSHSTR);
    command *instr = i.add(FUNCTION, fINSTR);
    EXPECT_EQ(lend_consumer(i.link()), instr);
}

TEST(Lend, ComparisonWithTheTextOnTheLeft) {
    Commands r;
    r.add(PUSHSTRSYM, 0, r.s);
    r.add(PUSHDBL);
    r.add(FUNCTION, fCHR);
    command *lt = r.add(STRLT);
    r.add(DECIDE);
    EXPECT_EQ(lend_consumer(r.link()), lt);

    Commands q; // "x" = s$
    q.add(PUSHSTR);
    command *push = q.add(PUSHSTRSYM, 0, q.s);
    q.add(STREQ);
    EXPECT_EQ(lend_consumer(q.link()->next), push);
}

TEST(Lend, AppendToTheSameVariable) {
    Commands r;
    r.add(PUSHSTRSYM, 0, r.s);
    r.add(PUSHDBL);
    r.add(FUNCTION, fCHR);
    command *concat = r.add(CONCAT);
    r.add(POPSTRSYM, 0, r.other_s); // same name, another copy of it
    EXPECT_EQ(lend_consumer(r.link()), concat);

    Commands t; // t$ = s$ + "x": s$ is read, not appended to
    command *push = t.add(PUSHSTRSYM, 0, t.s);
    t.add(PUSHSTR);
    t.add(CONCAT);
    t.add(POPSTRSYM, 0, t.t);
    EXPECT_EQ(lend_consumer(t.link()), push);

    Commands p; // s$ = "x" + s$: the text is the right operand
    p.add(PUSHSTR);
    command *push2 = p.add(PUSHSTRSYM, 0, p.s);
    p.add(CONCAT);
    p.add(POPSTRSYM, 0, p.s);
    EXPECT_EQ(lend_consumer(p.link()->next), push2);
}

TEST(Lend, NothingLentOtherwise) {
    struct Case {
        const char *what;
        std::initializer_list<std::pair<int, int>> rest; // after PUSHSTRSYM s$
    };
    const Case cases[] = {
        {"a call in between", {{PUSHDBL, 0}, {QCALL, 0}, {FUNCTION, fLEFT}}},
        {"another variable's text in between", {{PUSHSTRSYM, 0}, {CONCAT, 0}, {POPSTRSYM, 0}}},
        {"a label in between", {{LABEL, 0}, {FUNCTION, fLEN}}},
        {"a decision in between", {{PUSHDBL, 0}, {DECIDE, 0}, {FUNCTION, fLEN}}},
        {"an impure function in between", {{PUSHDBL, 0}, {FUNCTION, fRAN2}, {FUNCTION, fLEFT}}},
        {"read as a number", {{PUSHDBL, 0}, {DBLADD, 0}}},
        {"a string function without a quick form", {{FUNCTION, fUPPER}}},
        {"the second operand of a string function", {{FUNCTION, fINSTR}}},
        {"stored, not read", {{POPSTRSYM, 0}}},
        {"the end of the program", {}},
    };
    for (const Case &k : cases) {
        Commands r;
        r.add(PUSHSTRSYM, 0, r.s);
        for (auto [type, tag] : k.rest)
            r.add(type, tag, type == PUSHSTRSYM || type == POPSTRSYM ? r.t : nullptr);
        command *first = r.link();
        EXPECT_EQ(lend_consumer(first), first) << k.what;
    }
}

} // namespace
