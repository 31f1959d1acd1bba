// The scanner's interface to the parser and to the program sources.
#pragma once

#include <cstddef>
#include <cstdio>

typedef struct yy_buffer_state *YY_BUFFER_STATE;

int yylex();
void yyerror(const char *message);
extern char *yytext;
extern int yyleng;

YY_BUFFER_STATE yy_create_buffer(FILE *file, int size);
YY_BUFFER_STATE yy_scan_string(const char *text);
YY_BUFFER_STATE yy_scan_bytes(const char *bytes, int len);
void yy_switch_to_buffer(YY_BUFFER_STATE buffer);
void yy_delete_buffer(YY_BUFFER_STATE buffer);
void scanner_reset_state();

// Helpers used by the scanner's rules (scanner_support.cpp).
int zuv_input(char *buf, size_t max_size);
[[noreturn]] void scanner_fatal(const char *message);
bool escaped_quote(const char *text, int len);
char *unescape(const char *text, int len);
int scanner_end_of_buffer();
// Token texts of names and digits, freed together when a parse is over.
char *keep_token(const char *text, int len);
void free_tokens();
