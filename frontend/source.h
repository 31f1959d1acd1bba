// Program sources: the stored program, files, the terminal, -execute text,
// libraries and run-time compilation.
#pragma once

#include <cstdio>

struct libfile;

extern int include_stack_ptr;
extern int inlib;
extern int isparsed;
// A library did not open and the message said so: the parse ends there
// without a syntax error.
extern int import_reported;
extern int interactive;        // the program is typed in at the terminal
extern int check_compat;       // -check: compile and report, do not run
extern char library_path[200]; // where libraries are searched

// Opens the main program: `text` (-execute) or `file` (null: stored or bound program).
void open_main(FILE *file, const char *text, const char *name);
typedef struct yy_buffer_state *YY_BUFFER_STATE;
YY_BUFFER_STATE open_string(const char *text);
int import_lib(const char *text);
FILE *open_library(const char *name, char *full, int try_bare);
void switchlib();
// Called by the scanner at the end of a buffer: pops the include stack.
// Returns true when a library ended (the parser then gets a separator of -1).
bool pop_include();
// Reads the next piece of the current source for the scanner.
int read_source(char *buf, size_t max_size);

// How the main program reaches the scanner.
enum class main_source { file, terminal, stored, bound };
extern main_source main_kind;
extern long bound_offset, bound_length; // the program appended to our own file
