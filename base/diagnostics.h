// One reporting routine for every message of the interpreter, and the
// memory routines that report exhaustion through it.
#pragma once

#include <cstddef>

enum diag_level { FATAL = 0, ERR = 1, INFO = 2, DUMP = 3, WARNING = 4, NOTE = 5, DEBUG = 6 };

// Where the run is; messages take their location and their consequences
// from it.
extern int program_state; // 0 created, 1 initialised, 2 compiling, 3 running, 4 finished
extern int infolevel;     // messages up to this level are printed
extern int errorlevel;    // the most severe level reported so far
extern int debug_count, note_count, warning_count, error_count;

enum { ENDREASON_NONE = 0, ENDREASON_ERROR = 1, ENDREASON_EXIT = 2, ENDREASON_END = 3 };
extern int endreason; // 0 running, 1 error, 2 exit statement, 3 end of program
extern int exitcode;
// The run's time stamps (whole seconds).
extern double compilation_start, compilation_end, execution_end;

// The layers above tell the reporter what it cannot know itself: the
// line and library of a message (the compiler while compiling, the
// executor while running), what the terminal screen needs around a printed
// message (the console), and what follows an error at run time (the
// executor's call trace). Any of them may be left unset.
struct diag_position {
    int line = -1;        // -1: no line
    bool located = false; // the library is known (file may still be null)
    const char *file = nullptr;
};
struct diag_hooks {
    diag_position (*compile_position)() = nullptr; // program_state 2
    diag_position (*run_position)() = nullptr;     // program_state 3
    void (*before_message)() = nullptr;
    void (*after_message)() = nullptr;
    void (*after_run_error)() = nullptr;
};
extern diag_hooks diagnostics;

constexpr int STRING_SIZE = 10000;
extern char string[STRING_SIZE]; // shared scratch buffer for messages

void error(int level, const char *message);
void error_with_line(int level, const char *message, int line);
// Formats into `string` (bounded) and reports it.
void errorf(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

const char *strip(const char *name);

void *my_malloc(size_t size);
void my_free(void *p);
char *my_strdup(const char *text);
char *my_strndup(const char *text, size_t n);

// The end of the run and of the process, provided by the program's entry
// (driver/run.cpp): fatal errors end there.
[[noreturn]] void end_it();
[[noreturn]] void exit_process(int code);
