// Switches for the quick forms of the walk, so that a run can be made with
// some or all of them off and compared with the usual one. Read once, from
// the environment variable ZUV_NO_QUICK, before the first command runs:
// "1" or "all" switches every form off, otherwise a comma-separated list of
// the names below. Unset or empty: every form is on.
#pragma once

enum quick_form {
    QF_JUMP,     // resolved jumps past markers, a counted loop's pass
    QF_DECIDE,   // DECIDE on a number
    QF_FOR,      // FORCHECK and FORINCREMENT on numbers
    QF_ARITH,    // + - * / on two numbers
    QF_RELOP,    // comparisons of two numbers, with the DECIDE after them
    QF_VARIABLE, // PUSHDBLSYM and POPDBLSYM, with the operators folded into them
    QF_CONSTANT, // PUSHDBL, with the operator folded into it
    QF_FUNCTION, // numeric functions in place, string functions on lent texts
    QF_CALL,     // a subroutine's entry and exit in one step each
    QF_ELEMENT,  // numeric array elements read and written in place
    QF_STACK,    // POP, REQUIRE, PUSHSYMLIST, POPSYMLIST, NUMPARAM, RETVAL
    QF_LOGIC,    // and/or and their shortcuts on numbers
    QF_STRING,   // lent texts, appends and comparisons in place
    QF_EXPR,     // numeric statements and conditions in one step
    QUICK_FORMS
};

extern const char *const quick_form_names[QUICK_FORMS];
extern bool quick_off[QUICK_FORMS];

// Reads ZUV_NO_QUICK (once; later calls do nothing). An unknown name is
// reported on standard error, with the list of known ones, and ignored.
void read_quick_switches();
