// The executor's way into GUI statements: a table indexed by command type
// that the GUI bridge fills with one wrapper per statement; null where a
// type has none. The engine knows nothing else of the GUI.
#pragma once

#include "engine/command.h"

using gui_wrapper = void (*)(command *cmd);

extern gui_wrapper gui_wrappers[COMMAND_TYPES];
