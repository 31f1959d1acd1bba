// peek and peek$: the program's queries of the interpreter and its
// surroundings (the FUNCTION codes of peek, peek$ and peek(#n)).
#pragma once

// The program's own arguments (peek("argument"), peek$("argument")).
extern char **zuvargv;
extern int zuvargc;

// Keys are lower-cased in place before they are compared.
double peek(char *key);
char *peek_string(char *key);                // my_malloc'd
char *peek_env(char *key, const char *name); // peek$("env", name$)
double peek_stream(int stream);              // one byte, -1 at end of file
