// Embedded documentation: `doc` lines, the docu$ array, and printing them
// instead of running the program.
#pragma once

extern int print_docu; // -doc: print the documentation, do not run
extern int hold_docu;  // -holddoc: ... a page at a time

void create_docu(char *text);
void create_docu_array();
void print_documentation();
