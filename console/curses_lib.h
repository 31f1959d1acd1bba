// The curses library, opened with dlopen when the terminal screen is first
// set up: a program that never uses the screen does not pay for loading it
// at start-up. <curses.h> still gives the types and constants.
#pragma once

#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
// curses' ERR and OK would shadow the diagnostic levels.
#undef ERR
#undef OK

// Every curses function the interpreter calls.
#define ZUV_CURSES_FUNCTIONS(X)                                                                              \
    X(cbreak)                                                                                                \
    X(curs_set) X(def_prog_mode) X(echo) X(endwin) X(getcchar) X(getcurx) X(getcury) X(has_colors)           \
        X(init_color) X(init_pair) X(intrflush) X(keypad) X(leaveok) X(mvcur) X(mvwaddch) X(mvwin_wch)       \
            X(napms) X(newterm) X(noecho) X(pair_content) X(reset_prog_mode) X(reset_shell_mode) X(scrollok) \
                X(set_escdelay) X(set_term) X(start_color) X(waddch) X(waddnstr) X(wattrset) X(wbkgdset)     \
                    X(wclear) X(wget_wch) X(wgetch) X(wmove) X(wrefresh) X(wscrl) X(wsetscrreg) X(wtimeout)

struct CursesLib {
#define ZUV_CURSES_MEMBER(name) decltype(&::name) name = nullptr;
    ZUV_CURSES_FUNCTIONS(ZUV_CURSES_MEMBER)
#undef ZUV_CURSES_MEMBER
    WINDOW **stdscr_var = nullptr;
    int *LINES_var = nullptr;
    int *COLS_var = nullptr;

    WINDOW *stdscr() const { return *stdscr_var; }
    int LINES() const { return *LINES_var; }
    int COLS() const { return *COLS_var; }
};

// Filled by curses_open; only to be used after it succeeded.
extern CursesLib curses;

// Opens the library on the first call; false, with an error reported, when
// it or one of its names is missing (then on every call).
bool curses_open();
// Whether the library has been opened.
bool curses_loaded();

// COLOR_PAIR as the curses macro computes it (NCURSES_NOMACROS leaves
// only the library function).
constexpr chtype colour_pair(int n) { return NCURSES_BITS(n, 0) & A_COLOR; }
