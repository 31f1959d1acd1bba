// Embedded documentation: `doc` lines, the docu$ array, and printing them
// instead of running the program.
#include "frontend/docu.h"

#include "base/diagnostics.h"
#include "frontend/source.h"
#include "engine/arrays.h"
#include "engine/command.h"

#include <cstdio>

int print_docu = 0, hold_docu = 0;

// The documentation lines also form a list of their own, linked through `chain` from docuhead to
// lastdocu, so create_docu_array needs no walk over the whole program. docucount must match its
// length.
static command *docuhead = nullptr;
static int docucount = 0;
static command *lastdocu = nullptr;

void create_docu(char *text) {
    // The text belongs to this function from the call on: a library's line is freed here, any
    // other stays with its DOCU command.
    if (inlib) {
        my_free(text);
        return;
    }
    command *c = add_command(DOCU, nullptr);
    c->pointer = text;
    if (lastdocu) lastdocu->chain = c;
    else docuhead = c;
    lastdocu = c;
    docucount++;
}

static void wait_return(const char *prompt) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    char line[20];
    if (!std::fgets(line, sizeof line, stdin)) return;
}

void print_documentation() {
    int printed = 0;
    // cmdhead is the end mark and is not itself examined.
    for (command *c = cmdroot; c && c != cmdhead; c = c->next) {
        if (c->type == DOCU) {
            if (infolevel >= DEBUG) std_diag("executing", c->type, c->name);
            std::printf("%s\n", c->pointer ? static_cast<const char *>(c->pointer) : "");
            printed++;
            if (hold_docu && printed % 24 == 0) wait_return("---Press RETURN to continue ");
        } else if (infolevel >= DEBUG) {
            std_diag("skipping", c->type, c->name);
        }
    }
    if (!printed) std::fputs("---No embbeded documentation\n", stdout);
    if (hold_docu) wait_return("---End of embbedded documentation, press RETURN ");
    std::fflush(stdout);
}

// docu$(0) is empty; docu$(1) ... hold the lines in program order.
void create_docu_array() {
    // The extra element is index 0: three lines need size 4, indexes 0 to 3.
    array *arr = create_string_array_1d("main.docu$", docucount + 1);
    if (!arr) return;
    // Each element gets its own copy, so the command keeps its text.
    int i = 1;
    for (command *c = docuhead; c && i <= docucount; c = c->chain, i++)
        array_set_string(arr, (size_t)i, my_strdup(c->pointer ? static_cast<const char *>(c->pointer) : ""));
}
