// Compile-time labels of the control structures: the parser keeps the
// generated names on the value stack until the matching end is compiled.
#include "frontend/labels.h"

#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/stack.h"
#include "frontend/codegen.h"

#include <cstdio>

static int labelcount = 0;

static char *new_label_name() {
    char name[32];
    std::snprintf(name, sizeof name, "***%d", labelcount++);
    return my_strdup(name);
}

void pushname(const char *text) { push_string_copy(text); }

void pushlabel() {
    char *name = new_label_name();
    command *c = add_command(GOTO, nullptr);
    c->pointer = my_strdup(name);
    stackentry *e = push();
    e->type = stLABEL;
    e->pointer = name;
}

void poplabel() {
    stackentry *e = pop(stLABEL);
    create_label(e->pointer, LABEL);
}

void pushgoto() {
    char *name = new_label_name();
    create_label(name, LABEL);
    stackentry *e = push();
    e->type = stGOTO;
    e->pointer = name; // not freed on reuse: kept by the LABEL's copy below
}

void popgoto() {
    stackentry *e = pop(stGOTO);
    command *c = add_command(GOTO, nullptr);
    c->pointer = e->pointer; // ownership moves to the command
    e->pointer = nullptr;
}

void storelabel() {
    stackentry *e = push();
    e->type = stLABEL;
    e->pointer = new_label_name();
}

void matchgoto() {
    stackentry *top = stackhead->next;
    command *c = add_command(GOTO, nullptr);
    c->pointer = my_strdup(top && top->pointer ? top->pointer : "");
}
