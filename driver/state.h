// Process-wide state of the program driver.
#pragma once

#include <cstdio>

struct ZuvInterface;
extern ZuvInterface *zuv;

extern char errorstring[10000];
extern int errorcode;
extern int program_state;     // 0 created, 1 initialised, 2 compiling, 3 running, 4 finished
extern int infolevel;
extern int errorlevel;
extern int interactive;
extern int is_bound;
extern char *interpreter_path;
extern char *main_file_name;
extern char library_path[200];
extern char library_default[200];
extern char *to_bind;
extern char *explicit_text;   // text given with -execute (`explicit` is a C++ keyword)
extern int check_compat;
extern int enterkeyflag;
extern int print_docu, hold_docu;
extern char **zuvargv;
extern int zuvargc;
extern int endreason;         // 0 running, 1 error, 2 exit statement, 3 end of program
extern int exitcode;
extern double compilation_start, compilation_end, execution_end;
extern int debug_count, note_count, warning_count, error_count;
extern int curinized;         // terminal screen active
extern int winopened;         // windows currently open
extern char *appdirectory;
extern int bison_trace;       // -infolevel bison

enum { ENDREASON_NONE = 0, ENDREASON_ERROR = 1, ENDREASON_EXIT = 2, ENDREASON_END = 3 };
