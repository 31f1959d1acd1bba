// Run-time pieces shared by jumps, calls and returns: label lookup, the
// return-address depth guard and the subroutine call itself.
#pragma once

#include <cstdint>

struct command;

// Flags of find_label: which kinds of the label chain may match.
enum label_match {
    smSUB = 1,    // USER_FUNCTION (the entry of a subroutine)
    smLINK = 2,   // cSUBLINK; yields the command after it (the aliased entry)
    smLABEL = 4,  // LABEL
    smGLOBAL = 8, // compare the searched name without its "@..." part
};

// First command of the label chain, in compilation order, that a flag
// accepts; null when none does.
command *find_label(const char *name, int flags);
// The first LABEL named `name` or `name` without its "@..." part (restore).
command *find_label_either(const char *name);

// Return addresses (gosub and subroutine) currently on the value stack.
// Capped so that runaway recursion stops with an error, not by exhausting
// memory; a million frames stay within a few hundred megabytes.
constexpr int MAX_RETURN_DEPTH = 1000000;
extern int return_depth;
extern int call_depth; // the subroutine return addresses among them

// Pushes a return address of `type` (gosub or subroutine) naming `cmd`;
// false (error reported) when the depth limit is reached.
bool push_return_address(int type, command *cmd);

// The last epoch given to a subroutine's symbol caches (see clearrefs).
extern uint64_t last_epoch;

// CALL and QCALL: push the return address, reorder the arguments and
// continue at the subroutine's entry.
void call_subroutine(command *cmd);

// Truncates toward zero to a 32-bit integer, like every integer argument:
// a value outside the int range, infinity or NaN becomes INT_MIN (so a NaN
// index is out of range instead of quietly meaning element 0).
inline int trunc_int(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return -2147483647 - 1;
    return (int)v;
}
