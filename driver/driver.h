// What the files of the program's entry share: the command line's
// settings and the steps of the run.
#pragma once

struct ZuvInterface;

extern char *interpreter_path; // the interpreter's own file
extern char *main_file_name;   // the program's file
extern char library_default[200];
extern char *to_bind;       // -bind: the file to write
extern char *explicit_text; // text given with -execute (`explicit` is a C++ keyword)
extern int enterkeyflag;    // -enter: wait for RETURN at the end
extern int bison_trace;     // -infolevel bison

// The interpreter thread's entry: the whole run.
int mmain(int argc, char **argv, ZuvInterface *application);
void initialize();

// The command line (options.cpp).
void parse_arguments(int argc, char **argv);
int equal(const char *name, const char *word, int minimum);
int isbound();

// The application's signature and the interpreter's own file (signature.cpp).
const char *readSignature(int argc, char **argv);
char *find_interpreter(const char *argv0);

// Binding (bind.cpp).
bool find_bound_program(const char *path, long *offset, long *length);
int mybind_file(const char *output);
