// The `error` statement: reports its text as an error of the program.
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

// The `error` statement reports at the line of the innermost call.
void do_error(command *cmd) {
    stackentry *e = pop(stSTRING);
    for (stackentry *s = stackhead->next; s; s = s->next) {
        if (s->type == stRETADDCALL) {
            command *call = reinterpret_cast<command *>(s->pointer);
            if (call) {
                cmd->line = call->line;
                cmd->library = call->library;
            }
            break;
        }
    }
    error(ERR, e->pointer ? e->pointer : "");
}
