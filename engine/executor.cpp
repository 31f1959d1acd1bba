// The executor: walks the command list and calls one handler per command.
#include "driver/diagnostics.h"
#include "driver/state.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/stack.h"
#include "engine/symbols.h"
#include "gui/core/wrappers.h"

void print_documentation();

static const char *type_name(int type) {
    return type >= 0 && type < COMMAND_TYPES ? explanation[type] : "???";
}

void report_not_implemented(command *cmd) {
    int next = cmd->next ? cmd->next->type : 0;
    errorf(ERR, "Command %s (%d, right before '%s') not implemented", type_name(cmd->type), cmd->type,
           type_name(next));
}

#ifdef ZUV_FUZZ
// The fuzz targets give each run a budget of commands; -1 is none.
long fuzz_steps_left = -1;
#endif

// Quick forms: the commands a loop body is made of are carried out right
// here when their operands are as usual (numbers, resolved caches); the
// handler takes every other case. A quick form cannot fail, so the walk
// goes straight on to the next command.
#define NEXT()              \
    {                       \
        current = c->next;  \
        continue;           \
    }

static void run_commands() {
    // Only a full handler (poke "infolevel") changes the level, so it is
    // read again after those alone.
    bool tracing = infolevel >= DEBUG;
    // The list always ends with the empty record `cmdhead` (type 0).
    for (;;) {
        command *c = current;
#ifdef ZUV_FUZZ
        if (fuzz_steps_left >= 0 && --fuzz_steps_left < 0) {
            endreason = ENDREASON_END;
            return;
        }
#endif
        if (__builtin_expect(tracing, 0)) std_diag("executing", c->type, c->name);
        switch (c->type) {
        case FIRST_COMMAND:
            if (c == cmdhead) return;
            report_not_implemented(c);
            return;
        case LABEL: case cSUBLINK: case NOP: case BREAK_HERE: case CONTINUE_HERE:
        case CONTINUE_CORRECTION: case BREAK_MARK: case USER_FUNCTION: case END_FUNCTION:
        case DOCU: case DATA:
            NEXT();
        case QGOTO:
            // Resolved: straight past the markers after the label, unless
            // every command is being traced.
            if (c->symbol && !tracing) {
                current = static_cast<command *>(c->symbol)->next;
                continue;
            }
            jump(c);
            break;
        case GOTO: case GOSUB: case QGOSUB: case CALL: case QCALL: jump(c); break;
        case RETURN: case RET_FROM_FUN: myreturn(c); break;
        case END: endreason = ENDREASON_END; return;
        case EXIT: {
            stackentry *e = pop(stNUMBER);
            double v = e->value;
            exitcode = (v >= -2147483648.0 && v <= 2147483647.0) ? (int)v : -2147483647 - 1;
            endreason = ENDREASON_EXIT;
            return;
        }
        case BIND: mybind(c); break;
        case DECIDE: {
            stackentry *e = stackhead->next;
            if (e->type == stNUMBER) {
                stackhead = e;
                current = e->value != 0 ? c->next->next : c->next;
                continue;
            }
            decide(c);
            break;
        }
        case SKIPPER:
            skipper(c);
            if (endreason != ENDREASON_NONE) return;
            continue;   // runs the chosen jump itself
        case FINDNOP: findnop(c); break;
        case EXCEPTION: exception(c); break;
        case ANDSHORT: case ORSHORT: logical_shortcut(c); break;
        case SKIPONCE:
            if (c->tag2 == 1) {
                skiponce(c);
                break;
            }
            NEXT();
        case RESETSKIPONCE: resetskiponce(c); break;
        case COMPILE: compile(c); break;
        case EXECUTE: case EXECUTE2: execute(c); break;
        case DIM: dim(c); break;
        case FUNCTION:
            if (numeric_function_in_place(c->tag)) NEXT();
            function(c);
            break;
        case DOARRAY: doarray(c); break;
        case ARRAYLINK: arraylink(c); break;
        case PUSHARRAYREF: pusharrayref(c); break;
        case CLEARREFS: clearrefs(c); break;
        case ARRAYDIMENSION: case ARRAYSIZE: query_array(c); break;
        case TOKEN: case TOKEN2: case SPLIT: case SPLIT2: token(c); break;
        case TOKENALT: case TOKENALT2: case SPLITALT: case SPLITALT2: tokenalt(c); break;
        case STARTFOR: startfor(c); break;
        case FORCHECK: {
            // Stack: start, end, step, value (top); leaves the verdict in
            // the start's slot.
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
            break;
        }
        case FORINCREMENT: forincrement(c); NEXT();
        case SWITCH_COMPARE: switch_compare(c); break;
        case NEXT_CASE: next_case(c); break;
        case BREAK: case MINOR_BREAK: mybreak(c); break;
        case CONTINUE: mycontinue(c); break;
        case PUSH_SWITCH_MARK: push_switch_mark(c); break;
        case CLEAN_SWITCH_MARK: clean_switch_mark(c); break;
        case DBLADD: case DBLMIN: case DBLMUL: {
            // Two numbers: the result goes into the left one's slot.
            stackentry *r = stackhead->next;
            stackentry *l = r->next;
            if (r->type == stNUMBER && l && l->type == stNUMBER) {
                double a = l->value, b = r->value;
                l->value = c->type == DBLADD ? a + b : c->type == DBLMIN ? a - b : a * b;
                stackhead = r;
                NEXT();
            }
            dblbin(c);
            break;
        }
        case DBLDIV: case DBLPOW: dblbin(c); break;
        case NEGATE: negate(c); break;
        case PUSHDBLSYM:
            if (symbol *sym = static_cast<symbol *>(c->symbol)) {
                stackentry *e = push();
                e->type = stNUMBER;
                e->value = sym->value;
                NEXT();
            }
            pushdblsym(c);
            break;
        case POP: popcommand(c); break;
        case POPDBLSYM: {
            stackentry *e = stackhead->next;
            symbol *sym = static_cast<symbol *>(c->symbol);
            if (sym && e->type == stNUMBER) {
                sym->value = e->value;
                stackhead = e;
                NEXT();
            }
            popdblsym(c);
            break;
        }
        case PUSHDBL: {
            stackentry *e = push();
            e->type = stNUMBER;
            e->value = *static_cast<double *>(c->pointer);
            NEXT();
        }
        case REQUIRE: require(c); break;
        case PUSHFREE: pushfree(c); break;
        case MAKELOCAL: makelocal(c); break;
        case MAKESTATIC: makestatic(c); break;
        case NUMPARAM: numparam(c); break;
        case PUSHSYMLIST: pushsymlist_cmd(c); break;
        case POPSYMLIST: popsymlist_cmd(c); break;
        case RETVAL: retval(c); break;
        case FUNCTION_OR_ARRAY: case STRINGFUNCTION_OR_ARRAY:
            function_or_array(c);
            continue;   // runs the converted command
        case POKE: poke(c); break;
        case POKEFILE: pokefile(c); break;
        case SWAP: swap(); break;
        case DUPLICATE: duplicate(); break;
        case AND: case OR: case NOT: boole(c); break;
        case LT: case GT: case LE: case GE: case EQ: case NE: dblrelop(c); break;
        case STREQ: case STRNE: case STRLT: case STRLE: case STRGT: case STRGE: strrelop(c); break;
        case PUSHSTRSYM: pushstrsym(c); break;
        case POPSTRSYM: popstrsym(c); break;
        case PUSHSTR: pushstr(c); break;
        case CONCAT: concat(c); break;
        case PUSHSTRPTR: pushstrptr(c); break;
        case CHANGESTRING: changestring(c); break;
        case GLOB: myglob(c); break;
        case PRINT: print(c); break;
        case MYREAD: myread(c); break;
        case RESTORE: case QRESTORE: restore(c); break;
        case ONESTRING: onestring(c); break;
        case READDATA: readdata(c); break;
        case OPEN: myopen(c); break;
        case CHECKOPEN: case CHECKSEEK: checkopen(c); break;
        case CLOSE: myclose(c); break;
        case cPUSHSTREAM: push_switch(c); break;
        case cPOPSTREAM: pop_switch(c); break;
        case SEEK: case SEEK2: myseek(c); break;
        case TESTEOF: testeof(c); break;
        case WAIT: mywait(c); break;
        case BELL: mybell(c); break;
        case MOVE: mymove(c); break;
        case CLEARSCR: clearscreen(c); break;
        case COLOUR: colour(c); break;
        case CHKPROMPT: chkprompt(c); break;
        case ERROR: do_error(c); break;
        case PUTCHAR: putchars(c); break;
        default:
            if (c->type >= OPENWIN && c->type <= LAST_COMMAND && gui_wrappers[c->type]) {
                gui_wrappers[c->type](c, zuv);
                break;
            }
            report_not_implemented(c);
            return;
        }
        // A handler that reported an error stops the walk where it is.
        if (endreason != ENDREASON_NONE) return;
        tracing = infolevel >= DEBUG;
        current = current->next;
    }
}

#undef NEXT

void run_it() {
    current = cmdroot;
    if (print_docu) {
        print_documentation();
    } else if (endreason == ENDREASON_NONE) {
        run_commands();
    }
    program_state = 4;
    switch (errorlevel) {
    case FATAL: error(FATAL, "Program terminated due to FATAL error"); break;
    case ERR: error(ERR, "Program stopped due to an error"); break;
    case WARNING: error(WARNING, "Program ended with a warning"); break;
    case NOTE: case DEBUG: error(NOTE, "Program ended normally."); break;
    default: break;
    }
}
