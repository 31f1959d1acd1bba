// GUI statement wrappers (command types OPENWIN .. 270) and GUI functions,
// as seen from the executor and the function dispatcher.
#pragma once

struct command;
struct stackentry;
struct ZuvInterface;

using gui_wrapper = void (*)(command *cmd, ZuvInterface *app);

// Indexed by command type; null where a type has no wrapper.
extern gui_wrapper gui_wrappers[271];

// A GUI function code: takes the popped arguments in source order, pushes
// its result. Returns false when the code is not a GUI function.
bool gui_function(int code, int argc, stackentry *const *argv, command *cmd);
