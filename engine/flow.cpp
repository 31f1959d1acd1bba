// Flow control at run time: jumps, gosub/return, conditional skips,
// on ... goto, for loops, break/continue, switch and short-cut evaluation.
// Handlers redirect the executor by setting `current` to the command
// before the one that runs next (the executor then advances onto it).
#include <csignal>
#include <cstring>

#include "base/diagnostics.h"
#include "engine/calls.h"
#include "engine/command.h"
#include "engine/flow.h"
#include "engine/handlers.h"
#include "engine/quick_switch.h"
#include "engine/stack.h"

int return_depth = 0;
int call_depth = 0;

// ---- Jumps, gosub and return -----------------------------------------

// Commands that do nothing when executed: a jump may land after a run of
// them. break, continue and switch find the markers by walking the list,
// never by executing them, so skipping them changes nothing but the debug
// trace (which therefore still takes the plain target).
static bool is_marker(const command *c) {
    switch (c->type) {
    case LABEL:
    case cSUBLINK:
    case NOP:
    case BREAK_HERE:
    case CONTINUE_HERE:
    case CONTINUE_CORRECTION:
    case BREAK_MARK:
    case USER_FUNCTION:
    case END_FUNCTION:
    case DOCU:
    case DATA: return true;
    default: return false;
    }
}

// The quick target of a jump whose plain target is `target`: the last
// marker of the run starting there. The executor continues after it.
static command *past_markers(command *target) {
    while (target->next && target->next != cmdhead && is_marker(target->next)) target = target->next;
    return target;
}

// Continues the walk after `target`, past the markers there.
static void land(command *cmd, command *target) {
    if (!cmd->symbol) cmd->symbol = past_markers(target);
    current = infolevel < DEBUG && !quick_off[QF_JUMP] ? static_cast<command *>(cmd->symbol) : target;
}

bool push_return_address(int type, command *cmd) {
    if (return_depth >= MAX_RETURN_DEPTH) {
        errorf(ERR,
               type == stRETADDCALL ? "too many nested subroutine calls (%d)" : "too many nested gosubs (%d)",
               return_depth);
        return false;
    }
    stackentry *e = push();
    e->type = type;
    e->pointer = (char *)cmd;
    return_depth++;
    if (type == stRETADDCALL) call_depth++;
    return true;
}

void jump(command *cmd) {
    int type = cmd->type;
    if (type == CALL || type == QCALL) {
        call_subroutine(cmd);
        return;
    }
    if (type == GOSUB || type == QGOSUB) {
        if (!push_return_address(stRETADD, cmd)) return;
    }
    if ((type == QGOTO || type == QGOSUB) && cmd->jump) {
        land(cmd, cmd->jump);
        return;
    }
    const char *name = cmd->pointer ? (const char *)cmd->pointer : (cmd->name ? cmd->name : "");
    command *target = find_label(name, smSUB | smLINK | smLABEL);
    if (!target) {
        errorf(ERR, "can't find %s '%s'%s", "label", strip(name),
               strchr(name, '@') ? " (not in this sub)" : "");
        return;
    }
    cmd->jump = target;
    cmd->type = (type == GOSUB || type == QGOSUB) ? QGOSUB : QGOTO;
    if (type == GOTO) {
        // Checked once, on the first jump; reported at the goto's line.
        int from = cmd->switch_number, to = target->switch_number;
        if (to && !from) error(ERR, "cannot jump into switch-statement");
        else if (from && !to) error(ERR, "cannot jump out of switch-statement");
        else if (from && to && from != to) error(ERR, "cannot jump between switch statements");
    }
    cmd->symbol = nullptr;
    land(cmd, target);
}

void myreturn(command *cmd) {
    bool gosub = cmd->type == RETURN;
    int want = gosub ? stRETADD : stRETADDCALL;
    stackentry *top = stackhead->next;
    if (top->type != want) {
        error(ERR, gosub ? "RETURN without GOSUB" : "RETURN from a subroutine without CALL");
        return;
    }
    pop(stANY);
    return_depth--;
    if (!gosub) call_depth--;
    current = (command *)top->pointer;
}

// ---- Conditions and on ... goto --------------------------------------

void decide(command *cmd) {
    if (pop(stNUMBER)->value != 0) current = current->next;
}

static bool is_jump(const command *c) {
    return c->type == GOTO || c->type == QGOTO || c->type == GOSUB || c->type == QGOSUB;
}

void skipper(command *cmd) {
    int k = trunc_int(pop(stNUMBER)->value);
    command *pick = cmd->next;
    // Each target is a jump followed by FINDNOP; the list ends with NOP.
    for (int i = 1; i < k; i++) {
        command *after = pick->next ? pick->next->next : nullptr;
        if (!after || !is_jump(after)) break;
        pick = after;
    }
    current = pick; // runs next: the executor does not advance
}

void findnop(command *cmd) {
    command *nop = cmd->jump;
    if (!nop) {
        for (nop = cmd->next; nop && nop->type != NOP; nop = nop->next) {}
        if (!nop) return;
        cmd->jump = nop;
    }
    current = nop;
}

void logical_shortcut(command *cmd) {
    double a = stackhead->next->value;
    bool taken = cmd->type == ORSHORT ? a != 0 : a == 0;
    if (taken) {
        // a combined with itself gives the result; the GOTO skips b.
        push_number(a);
        if (infolevel >= DEBUG) error(DEBUG, "logical shortcut taken");
    } else {
        current = current->next;
    }
}

void exception(command *cmd) {
    note_interpreter_thread();
    void (*action)(int) = cmd->tag ? signal_handler : SIG_IGN;
    static const int sigs[] = {SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGTERM};
    for (int sig : sigs) signal(sig, action);
}

// ---- for loops -------------------------------------------------------

void skiponce(command *cmd) {
    if (cmd->tag2 == 1) current = current->next;
    cmd->tag2 = 0;
}

void resetskiponce(command *cmd) {
    command *target = cmd->jump;
    if (!target) {
        for (target = cmd->next; target && target->type != SKIPONCE; target = target->next) {}
        if (!target) return;
        cmd->jump = target;
    }
    target->tag2 = 1;
}

void startfor(command *cmd) {
    // Stack: start, end, step (top). v starts one step early; the first
    // increment then gives exactly the start, since (s - t) + t can lose s
    // to rounding when t dwarfs s.
    stackentry *step = stackhead->next;
    stackentry *start = step->next->next;
    double v = start->value - step->value;
    push_number(v);
    command *c = cmd->next;
    for (int i = 0; i < 4 && c && c->type != FORINCREMENT; i++) c = c->next;
    if (c && c->type == FORINCREMENT) c->tag2 = 1;
}

void forincrement(command *cmd) {
    stackentry *v = stackhead->next;
    if (cmd->tag2 == 1) {
        cmd->tag2 = 0;
        v->value = v->next->next->next->value; // the start, below end and step
    } else {
        v->value += v->next->value;
    }
}

void forcheck(command *) {
    double v = pop(stNUMBER)->value;
    double step = pop(stNUMBER)->value;
    double end = pop(stNUMBER)->value;
    stackentry *start = stackhead->next;
    double s = start->value;
    bool go = (step >= 0 && s <= v && v <= end) || (step <= 0 && end <= v && v <= s);
    start->type = stNUMBER;
    start->value = go ? 1 : 0;
}

// ---- break and continue ----------------------------------------------

static int case_delta(const command *mark) { return mark->tag2 % 16 - 2; }
static int loop_delta(const command *mark) { return mark->tag2 / 16 - 2; }

void mybreak(command *cmd) {
    int level = cmd->type == BREAK ? 1 : 0;
    int cases = 0;
    command *p = cmd;
    for (;; p = p->next) {
        if (!p || p == cmdhead) {
            error(FATAL, "break has left program");
            return;
        }
        if (p->type == BREAK_HERE && level == 0 && cases == 0) break;
        if (p->type == BREAK_MARK) {
            int cd = case_delta(p), ld = loop_delta(p);
            if (level == 0) cases += cd;
            level += ld;
            if (infolevel >= DEBUG)
                errorf(DEBUG, "searching break-mark: diff(%d,%d), total(%d,%d)", cd, ld, cases, level);
        }
    }
    if (infolevel >= DEBUG) error(DEBUG, "converting cBREAK to cQGOTO");
    cmd->type = QGOTO;
    cmd->jump = p;
    cmd->symbol = nullptr;
    land(cmd, p);
}

// Removes the records (value and mark) of `count` switch statements that a
// continue leaves; never goes below a return address.
static void drop_switch_records(int count) {
    while (count-- > 0) {
        for (;;) {
            stackentry *top = stackhead->next;
            if (top == stackroot || top->type == stRETADD || top->type == stRETADDCALL) return;
            if (top->type == stSWITCH_STRING) {
                my_free(top->pointer);
                top->pointer = nullptr;
            }
            pop(stANY);
            if (top->type == stSWITCH_MARK) break;
        }
    }
}

void mycontinue(command *cmd) {
    if (cmd->jump) {
        // Resolved before, and leaves switch statements: clean up each time.
        drop_switch_records(cmd->tag2);
        current = cmd->jump;
        return;
    }
    int level = -1, switches = 0;
    command *p = cmd;
    for (;; p = p->prev) {
        if (!p) {
            error(FATAL, "continue has left program");
            return;
        }
        if (p->type == CONTINUE_HERE && level == 0) break;
        if (p->type == BREAK_MARK) level += loop_delta(p);
        if (p->type == CONTINUE_CORRECTION) {
            // Reached at -1 only from inside that switch: it is being left.
            if (level == -1) switches++;
            level--;
        }
    }
    cmd->jump = p;
    if (switches == 0) {
        if (infolevel >= DEBUG) error(DEBUG, "converting cCONTINUE to cQGOTO");
        cmd->type = QGOTO;
        cmd->symbol = nullptr;
        land(cmd, p);
        return;
    }
    cmd->tag2 = switches;
    drop_switch_records(switches);
    current = p;
}

// ---- switch ----------------------------------------------------------

void push_switch_mark(command *) {
    stackentry *e = push();
    e->type = stSWITCH_MARK;
    e->pointer = nullptr;
}

void switch_compare(command *) {
    stackentry *c = pop(stSTRING_OR_NUMBER);
    stackentry *v = stackhead->next;
    int match = 0;
    bool mixed = false;
    if (c->type == stSTRING) {
        if (v->type == stSTRING)
            match = strcmp(v->pointer ? v->pointer : "", c->pointer ? c->pointer : "") == 0;
        else if (v->type == stSWITCH_STRING) match = 1;
        else mixed = true;
    } else {
        if (v->type == stNUMBER) match = v->value == c->value;
        else if (v->type == stSWITCH_NUMBER) match = 1;
        else mixed = true;
    }
    if (mixed) error(ERR, "Cannot mix strings and numbers in a single switch statement");
    push_number(match);
}

void next_case(command *) {
    // From here on every case matches: the sections fall through.
    stackentry *v = stackhead->next;
    if (v->type == stSTRING || v->type == stSWITCH_STRING) v->type = stSWITCH_STRING;
    else if (v->type == stNUMBER || v->type == stSWITCH_NUMBER) v->type = stSWITCH_NUMBER;
}

void clean_switch_mark(command *cmd) {
    int keep = cmd->tag;
    bool return_mode = cmd->tag2 == 1;
    stackentry *kept_top = stackhead->next;
    stackentry *kept_bottom = nullptr;
    stackentry *first = kept_top; // highest entry to remove
    for (int i = 0; i < keep && first != stackroot; i++) {
        kept_bottom = first;
        first = first->next;
    }
    if (first == stackroot) return;

    // Find the lowest entry to remove.
    stackentry *last = nullptr;
    if (return_mode) {
        // Stop above the nearest subroutine return address, else above the
        // nearest gosub return address, else remove everything.
        int stop = call_depth > 0 ? stRETADDCALL : stRETADD;
        stackentry *e = first;
        while (e != stackroot && e->type != stop) {
            last = e;
            e = e->next;
        }
    } else {
        for (stackentry *e = first; e != stackroot; e = e->next) {
            if (e->type == stSWITCH_MARK) {
                last = e;
                break;
            }
        }
    }
    if (!last) return;

    for (stackentry *e = first;; e = e->next) {
        // Switch strings are not freed by push; release them here.
        if (e->type == stSWITCH_STRING) {
            my_free(e->pointer);
            e->pointer = nullptr;
        }
        if (e == last) break;
    }
    stackentry *below = last->next;
    if (!kept_bottom) {
        // Nothing kept: the removed entries are already above the new top.
        stackhead = last;
        return;
    }
    // Keep the top entries, move the removed ones into the spare slots.
    stackentry *spare = stackhead;
    kept_bottom->next = below;
    below->prev = kept_bottom;
    kept_top->prev = last;
    last->next = kept_top;
    first->prev = spare;
    spare->next = first;
    stackhead = last;
}
