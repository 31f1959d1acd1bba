// GUI functions as seen from the function dispatcher. The statement
// wrappers (command types OPENWIN .. LAST_COMMAND) fill the executor's
// table, engine/gui_table.h.
#pragma once

struct command;
struct stackentry;

// A GUI function code: takes the popped arguments in source order, pushes
// its result. Returns false when the code is not a GUI function.
bool gui_function(int code, int argc, stackentry *const *argv, command *cmd);
