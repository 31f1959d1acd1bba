// Compile-time state shared by the parser and the flow-control commands:
// the label chain, break marks and switch numbers.
#pragma once

// Remembers the interpreter's thread, which signals are sent to (signals.cpp).
void note_interpreter_thread();

struct command;

extern command *labelroot; // chain of LABEL, USER_FUNCTION, cSUBLINK, END_FUNCTION
extern command *labelhead;
extern int in_loop; // loop/switch nesting while compiling

void link_label(command *cmd);
// Enters a command just linked to the label chain into the index that
// find_label searches (engine/labels.cpp).
void index_label(command *cmd);
command *create_break_mark(int case_delta, int loop_delta);
void push_switch_id();
void pop_switch_id();
int get_switch_id();

// The signal handler installed by `on interrupt break`.
void signal_handler(int sig);
