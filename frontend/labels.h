// Compile-time label routines (the parser keeps generated names on the
// value stack).
#pragma once

void pushname(const char *text);
void pushlabel();
void poplabel();
void pushgoto();
void popgoto();
void storelabel();
void matchgoto();
