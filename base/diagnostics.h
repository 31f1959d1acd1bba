// One reporting routine for every message of the interpreter, and the
// memory routines that report exhaustion through it.
#pragma once

#include <cstddef>

enum diag_level { FATAL = 0, ERR = 1, INFO = 2, DUMP = 3, WARNING = 4, NOTE = 5, DEBUG = 6 };

constexpr int STRING_SIZE = 10000;
extern char string[STRING_SIZE];      // shared scratch buffer for messages

void error(int level, const char *message);
void error_with_line(int level, const char *message, int line);
// Formats into `string` (bounded) and reports it.
void errorf(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

void std_diag(const char *label, int type, const char *name);
const char *strip(const char *name);

void *my_malloc(size_t size);
void my_free(void *p);
char *my_strdup(const char *text);
char *my_strndup(const char *text, size_t n);

// Fatal errors end the run; this marks the functions that never return.
[[noreturn]] void end_it();



