// Colour names and numbers of the terminal screen, and its key names.
#pragma once

// Program colours 0..7: black, white, red, blue, green, yellow, cyan, magenta.
extern int stdfc, stdbc;      // default foreground and background
int name2zc(char *name);      // lower-cases name in place; -1 if unknown
int zc2oc(int zc);            // to the curses colour
int oc2zc(int oc);            // from the curses colour
const char *zc2short(int zc); // "Bla", "Whi", ...; "***" for others

// getscreen$ refuses rectangles beyond this many cells.
constexpr long long MAX_SCREEN_CELLS = 10000000;

bool screen_in_shell_mode();

// Key names that inkey$ returns for keys other than characters.
constexpr int ZKEY_COUNT = 41;
extern const char *zkey[ZKEY_COUNT + 1];
