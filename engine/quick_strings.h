// Quick forms of the string commands for the walk (never while commands are
// traced). Each returns the command to go on with, or null when the plain
// handler has to run; then nothing has been changed.
#pragma once

#include <cstddef>

struct command;
struct stackentry;

// The command reading the entry this PUSHSTRSYM pushes, when its text can
// be lent (see lent_text in stack.h): a string function or a comparison
// with the text on the left; for `v$ = v$ + ...` the CONCAT before the
// store (see pending_append); the PUSHSTRSYM itself when neither.
command *lend_consumer(command *pushstrsym);

// `v$ = v$ + v$` from its first PUSHSTRSYM `c` (whose reader is the CONCAT
// two commands on), with v$'s symbol `s`: the text is appended to itself in
// its own buffer, with no copy of it on the stack. Null when the commands
// are not all resolved to `s` yet, or the second push is another variable.
struct symbol;
command *double_in_place(command *c, symbol *s);

// The last CONCAT of `v$ = v$ + ...` (the consumer of `appending`), given
// the right text (rl bytes, from the entry `right`): the pieces and the
// text are appended to the variable, and the POPSTRSYM after it skipped.
command *append_pending(command *concat, const char *r, size_t rl, stackentry *right);
command *quick_append(command *concat);

// STREQ ... STRGE on two strings, the left one possibly lent.
command *quick_string_compare(command *c);

// FUNCTION (builtins/functions.cpp).
command *quick_string_function(command *c);
bool pure_function(int code);   // reads only its arguments, writes nothing else
bool reads_lent_text(int code); // quick form reads a lent first argument
