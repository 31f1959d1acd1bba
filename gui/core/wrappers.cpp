#include "gui/core/wrappers.h"

// Filled in as the GUI statements arrive; a null entry is reported by the
// executor as a command that is not implemented.
const gui_wrapper gui_wrappers[271] = {};

bool gui_function(int, int, stackentry *const *, command *) { return false; }
