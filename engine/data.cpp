// read / data / restore. Every DATA command holds one constant and is
// chained to the next in compilation order; each library reads only its own
// items, through its own data pointer.
#include "base/diagnostics.h"
#include "engine/calls.h"
#include "engine/command.h"
#include "engine/flow.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cstring>

void readdata(command *cmd) {
    libfile *lib = cmd->library;
    command *item = lib ? lib->data_pointer : nullptr;
    while (item && !(item->type == DATA && item->library == lib)) item = item->chain;
    if (!item) {
        error(ERR, "run out of data items");
        return;
    }
    lib->data_pointer = item;
    if (item->tag2 != cmd->tag2) {
        error(ERR, "type of READ and DATA don't match");
        return;
    }
    if (item->tag2 == 'd') push_number(item->pointer ? *static_cast<double *>(item->pointer) : 0);
    else push_string_copy(static_cast<const char *>(item->pointer));
    lib->data_pointer = item->chain;
}

static bool program_has_data() {
    for (libfile *lib = libfile_first; lib; lib = lib->next)
        if (lib->first_data) return true;
    return false;
}

void restore(command *cmd) {
    libfile *lib = cmd->library;
    if (!lib) return;
    if (cmd->type == QRESTORE) {
        lib->data_pointer = static_cast<command *>(cmd->pointer);
        return;
    }
    const char *name = cmd->pointer ? static_cast<const char *>(cmd->pointer) : cmd->name;
    command *target;
    if (name && *name) {
        target = find_label_either(name);
        if (!target) {
            errorf(ERR, "can't find label '%s'", name);
            return;
        }
    } else {
        target = lib->first_data;
    }
    // From a label, on to the first item after it (or the end).
    if (target && program_has_data())
        while (target->type != DATA && target->next && target != cmdhead) target = target->next;
    lib->data_pointer = target;
    // From now on the command only copies the resolved pointer.
    if (cmd->pointer) my_free(cmd->pointer);
    cmd->pointer = target;
    cmd->type = QRESTORE;
}
