// The executor: walks the command list and calls one handler per command.
#include "driver/diagnostics.h"
#include "driver/state.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"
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

void run_it() {
    current = cmdroot;
    if (print_docu) {
        print_documentation();
    } else {
        // The list always ends with the empty record `cmdhead` (type 0).
        while (endreason == ENDREASON_NONE) {
            command *c = current;
#ifdef ZUV_FUZZ
            if (fuzz_steps_left >= 0 && --fuzz_steps_left < 0) {
                endreason = ENDREASON_END;
                continue;
            }
#endif
            if (__builtin_expect(infolevel >= DEBUG, 0)) std_diag("executing", c->type, c->name);
            switch (c->type) {
            case FIRST_COMMAND:
                if (c == cmdhead) goto done;
                report_not_implemented(c);
                continue;
            case LABEL: case cSUBLINK: case NOP: case BREAK_HERE: case CONTINUE_HERE:
            case CONTINUE_CORRECTION: case BREAK_MARK: case USER_FUNCTION: case END_FUNCTION:
            case DOCU: case DATA:
                break;
            case GOTO: case QGOTO: case GOSUB: case QGOSUB: case CALL: case QCALL: jump(c); break;
            case RETURN: case RET_FROM_FUN: myreturn(c); break;
            case END: endreason = ENDREASON_END; continue;
            case EXIT: {
                stackentry *e = pop(stNUMBER);
                double v = e->value;
                exitcode = (v >= -2147483648.0 && v <= 2147483647.0) ? (int)v : -2147483647 - 1;
                endreason = ENDREASON_EXIT;
                continue;
            }
            case BIND: mybind(c); break;
            case DECIDE: decide(c); break;
            case SKIPPER: skipper(c); continue;
            case FINDNOP: findnop(c); break;
            case EXCEPTION: exception(c); break;
            case ANDSHORT: case ORSHORT: logical_shortcut(c); break;
            case SKIPONCE: skiponce(c); break;
            case RESETSKIPONCE: resetskiponce(c); break;
            case COMPILE: compile(c); break;
            case EXECUTE: case EXECUTE2: execute(c); break;
            case DIM: dim(c); break;
            case FUNCTION: function(c); break;
            case DOARRAY: doarray(c); break;
            case ARRAYLINK: arraylink(c); break;
            case PUSHARRAYREF: pusharrayref(c); break;
            case CLEARREFS: clearrefs(c); break;
            case ARRAYDIMENSION: case ARRAYSIZE: query_array(c); break;
            case TOKEN: case TOKEN2: case SPLIT: case SPLIT2: token(c); break;
            case TOKENALT: case TOKENALT2: case SPLITALT: case SPLITALT2: tokenalt(c); break;
            case STARTFOR: startfor(c); break;
            case FORCHECK: forcheck(c); break;
            case FORINCREMENT: forincrement(c); break;
            case SWITCH_COMPARE: switch_compare(c); break;
            case NEXT_CASE: next_case(c); break;
            case BREAK: case MINOR_BREAK: mybreak(c); break;
            case CONTINUE: mycontinue(c); break;
            case PUSH_SWITCH_MARK: push_switch_mark(c); break;
            case CLEAN_SWITCH_MARK: clean_switch_mark(c); break;
            case DBLADD: case DBLMIN: case DBLMUL: case DBLDIV: case DBLPOW: dblbin(c); break;
            case NEGATE: negate(c); break;
            case PUSHDBLSYM: pushdblsym(c); break;
            case POP: popcommand(c); break;
            case POPDBLSYM: popdblsym(c); break;
            case PUSHDBL: pushdbl(c); break;
            case REQUIRE: require(c); break;
            case PUSHFREE: pushfree(c); break;
            case MAKELOCAL: makelocal(c); break;
            case MAKESTATIC: makestatic(c); break;
            case NUMPARAM: numparam(c); break;
            case PUSHSYMLIST: pushsymlist_cmd(c); break;
            case POPSYMLIST: popsymlist_cmd(c); break;
            case RETVAL: retval(c); break;
            case FUNCTION_OR_ARRAY: case STRINGFUNCTION_OR_ARRAY: function_or_array(c); continue;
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
                continue;
            }
            // A handler that reported an error stops the walk where it is.
            if (endreason != ENDREASON_NONE) break;
            current = current->next;
        }
    done:;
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
