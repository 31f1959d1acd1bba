// Elements of the main program read and written through the symbols kept
// at their first use (see the pushfree quick form).
#pragma once

#include <vector>

#include "engine/command.h"
#include "engine/counted_loops.h"
#include "engine/symbols.h"

// PUSHFREE, the index pushes and DOARRAY of a(i), a(i, j) or a(i) = k
// where every command is the main program's with its cache filled: the
// symbols are then read directly (see still_main). The PUSHFREE keeps in
// tag2 whether it is one (EL_FIXED, tag indexing fixed_elements), not yet
// (EL_UNKNOWN) or never (EL_OTHER); the array record, its type, shape and
// the indices are still checked on every use.

enum { EL_UNKNOWN = 0, EL_FIXED = 1, EL_OTHER = 2 };

struct fixed_element {
    const double *lo, *hi; // the index against bounds[0], the other (n == 2)
    const double *value;   // mode 1: the value stored
    symbol *arr;
    const command *owner; // the DOARRAY
    command *next;
    int n, mode;
    // A read compared at once with a number or variable (a(i) > v): the
    // comparison's type, the operand, and the DECIDE it feeds, if it does.
    int relop = 0;
    const double *operand = nullptr;
    command *after = nullptr, *decide = nullptr;
};

// The kept elements, indexed by the PUSHFREE's tag.
extern std::vector<fixed_element> fixed_elements;

// Decides a PUSHFREE's tag2 (and tag); left EL_UNKNOWN while a command is
// still to be converted or resolved by its first run.
void classify_element(command *c);
