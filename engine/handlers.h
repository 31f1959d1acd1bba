// Run-time handlers, one per command type (the executor dispatches on the
// type, see executor.cpp). Each takes the command being executed.
#pragma once

struct command;

// Stack (stack.cpp) and driver.
void pushdbl(command *);
void pushstr(command *);
void pushdblsym(command *);
void popdblsym(command *);
void pushstrsym(command *);
void popstrsym(command *);
void pushstrptr(command *);
void popcommand(command *); // POP
void pushfree(command *);   // PUSHFREE
void compile(command *);    // COMPILE (frontend/source.cpp)
void do_error(command *);   // ERROR (engine/error_statement.cpp)
void mybind(command *);     // BIND (driver/bind.cpp)

// Symbols, subroutines and arrays.
void execute(command *); // EXECUTE, EXECUTE$
void dim(command *);
void doarray(command *);
void arraylink(command *);
void pusharrayref(command *);
void clearrefs(command *);
void query_array(command *); // ARRAYDIMENSION, ARRAYSIZE
void require(command *);
void makelocal(command *);
void makestatic(command *);
void numparam(command *);
void pushsymlist_cmd(command *); // PUSHSYMLIST
void popsymlist_cmd(command *);  // POPSYMLIST
void retval(command *);
void function_or_array(command *);

// Flow control.
void jump(command *);     // GOTO, QGOTO, GOSUB, QGOSUB, CALL, QCALL
void myreturn(command *); // RETURN, RET_FROM_FUN
void decide(command *);
void skipper(command *);
void findnop(command *);
void exception(command *);
void logical_shortcut(command *);
void skiponce(command *);
void resetskiponce(command *);
void startfor(command *);
void forcheck(command *);
void forincrement(command *);
void switch_compare(command *);
void next_case(command *);
void mybreak(command *); // BREAK, MINOR_BREAK
void mycontinue(command *);
void push_switch_mark(command *);
void clean_switch_mark(command *);

// Operators, strings and data.
void dblbin(command *);
void negate(command *);
void boole(command *);
void dblrelop(command *);
void strrelop(command *);
void concat(command *);
void changestring(command *);
void myglob(command *);   // GLOB
void token(command *);    // TOKEN, TOKEN2, SPLIT, SPLIT2
void tokenalt(command *); // TOKENALT, TOKENALT2, SPLITALT, SPLITALT2
void readdata(command *);
void restore(command *); // RESTORE, QRESTORE

// Function library, peek and poke.
void function(command *);
void mywait(command *);
void mybell(command *);
void poke(command *);
void pokefile(command *);

// Streams, print, input and the terminal screen.
void print(command *);
void onestring(command *);
void myread(command *);
void myopen(command *);
void checkopen(command *); // CHECKOPEN, CHECKSEEK
void myclose(command *);
void push_switch(command *); // cPUSHSTREAM
void pop_switch(command *);  // cPOPSTREAM
void myseek(command *);      // SEEK, SEEK2
void testeof(command *);
void mymove(command *);
void clearscreen(command *);
void colour(command *);
void chkprompt(command *);
void putchars(command *);
