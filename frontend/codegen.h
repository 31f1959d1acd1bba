// Code generation helpers called from the grammar's actions.
#pragma once

struct command;

// Compile-time state of the parser.
extern int function_type;      // 0 outside a sub, 1 numeric sub, 2 string sub
extern char *current_function; // qualified name of the sub being compiled
extern int exported;
extern int tileol;
extern int fi_pending;
extern int yylineno;
extern command *firstref;
extern command *lastdata; // last DATA command compiled
extern int missing_endsub, missing_next, missing_loop, missing_wend, missing_until, missing_endif;
extern int missing_endsub_line, missing_next_line, missing_loop_line, missing_wend_line, missing_until_line,
    missing_endif_line;

// Qualified name of `name` in the library being compiled (static buffer).
const char *dotify(const char *name, bool local);

void create_pushdbl(double value);
void create_pushstr(const char *text);
void create_function(int code);
command *create_label(const char *name, int type);
bool label_exists(const char *name);
void report_missing(int level, const char *message);
void reset_parser_state();
