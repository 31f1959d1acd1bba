// The full-screen terminal mode on curses: set-up, colours, cursor
// placement, scrolling output, line input, and saving and restoring
// rectangles of the screen as text.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
// curses' ERR and OK would shadow the diagnostic levels.
#undef ERR
#undef OK
#undef lines
#undef columns
constexpr int CURSES_FAIL = -1;

#include "console/console.h"
#include "console/screen.h"
#include "console/streams.h"
#include "driver/diagnostics.h"
#include "driver/state.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

int screen_colours = 0;
int stdfc = 1, stdbc = 0;
static SCREEN *screen = nullptr;
static bool shell_mode = false;   // the terminal is lent to the shell or a message

static const char *const colour_names[8][2] = {
    {"black", "bla"}, {"white", "whi"}, {"red", "red"}, {"blue", "blu"},
    {"green", "gre"}, {"yellow", "yel"}, {"cyan", "cya"}, {"magenta", "mag"}};
static const char *const colour_short[8] = {"Bla", "Whi", "Red", "Blu", "Gre", "Yel", "Cya", "Mag"};
static const int curses_colour[8] = {COLOR_BLACK, COLOR_WHITE, COLOR_RED, COLOR_BLUE,
                                     COLOR_GREEN, COLOR_YELLOW, COLOR_CYAN, COLOR_MAGENTA};

int name2zc(char *name) {
    if (!name) return -1;
    for (char *p = name; *p; p++) *p = (char)std::tolower((unsigned char)*p);
    for (int i = 0; i < 8; i++)
        if (!std::strcmp(name, colour_names[i][0]) || !std::strcmp(name, colour_names[i][1])) return i;
    return -1;
}

int zc2oc(int zc) { return zc >= 0 && zc < 8 ? curses_colour[zc] : -1; }

int oc2zc(int oc) {
    for (int i = 0; i < 8; i++)
        if (curses_colour[i] == oc) return i;
    return -1;
}

const char *zc2short(int zc) {
    // Two alternating results, so that two can go into one format call.
    static char buffers[2][4];
    static int which = 0;
    which = 1 - which;
    std::snprintf(buffers[which], sizeof buffers[which], "%s",
                  zc >= 0 && zc < 8 ? colour_short[zc] : "***");
    return buffers[which];
}

static void initcol() {
    static bool done = false;
    if (done || !has_colors()) return;
    done = true;
    start_color();
    for (int f = 0; f < 8; f++)
        for (int b = 0; b < 8; b++)
            if (f || b) init_pair((short)(8 * f + b), (short)zc2oc(f), (short)zc2oc(b));
    init_color(3, 1000, 1000, 0);
    short f = COLOR_WHITE, b = COLOR_BLACK;
    pair_content(0, &f, &b);
    stdfc = oc2zc(f) >= 0 ? oc2zc(f) : 1;
    stdbc = oc2zc(b) >= 0 ? oc2zc(b) : 0;
    screen_colours = 1;
    wbkgdset(stdscr, COLOR_PAIR(8 * stdfc + stdbc));
}

static chtype default_attribute() { return screen_colours ? COLOR_PAIR(8 * stdfc + stdbc) : 0; }

static void end_screen_at_exit() { end_screen(); }

// Sets the screen up; false (with an error) when the terminal cannot do it.
static bool curinit() {
    if (curinized) return true;
    // Our handlers first: curses keeps its hands off signals handled already.
    guard_signals();
    flush_streams();
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        error(ERR, "could not set up the terminal screen (is TERM set?)");
        return false;
    }
    set_term(screen);
    initcol();
    wsetscrreg(stdscr, 0, LINES - 1);
    scrollok(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    curs_set(0);
    // A lone ESC is told from the start of a key's sequence by this pause.
    set_escdelay(100);
    wattrset(stdscr, default_attribute());
    def_prog_mode();
    curinized = 1;
    shell_mode = false;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(end_screen_at_exit);
    }
    return true;
}

static bool need_screen() {
    if (curinized) return true;
    error(ERR, "need to call 'clear screen' first");
    return false;
}

void end_screen() {
    if (!curinized) return;
    curinized = 0;
    shell_mode = false;
    curs_set(1);
    endwin();
}

// Text went to the terminal behind curses' back (a message, a shell
// command's output). It stays visible, as the user expects; only the
// cursor is no longer where curses believes, so the next move is made
// absolute (-1, -1: position unknown).
static void resync_cursor() {
    int y, x;
    getyx(stdscr, y, x);
    wrefresh(stdscr);
    mvcur(-1, -1, y, x);
    std::fflush(stdout);   // mvcur writes through stdio
}

void screen_to_normal() {
    if (!curinized || shell_mode) return;
    // What comes now starts where the program would write next.
    leaveok(stdscr, FALSE);
    wrefresh(stdscr);
    leaveok(stdscr, TRUE);
    reset_shell_mode();
    shell_mode = true;
}

void screen_to_program() {
    if (!curinized || !shell_mode) return;
    // A program stopped by an error keeps the terminal as it is, so that
    // the end-of-run prompt follows the message.
    if (endreason == ENDREASON_ERROR) return;
    reset_prog_mode();
    resync_cursor();
    shell_mode = false;
}

void screen_shell_mode() {
    flush_streams();
    screen_to_normal();
}

void screen_prog_mode() {
    if (!curinized || !shell_mode) return;
    reset_prog_mode();
    resync_cursor();
    shell_mode = false;
}

void screen_for_prompt() {
    if (!curinized || shell_mode) return;
    leaveok(stdscr, FALSE);
    wrefresh(stdscr);
    reset_shell_mode();
    shell_mode = true;
}

bool screen_in_shell_mode() { return curinized && shell_mode; }

void screen_write(const char *text) {
    if (shell_mode) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    size_t len = std::strlen(text);
    if (len == 0) return;
    waddnstr(stdscr, text, (int)(len - 1));
    // A last character in the bottom right corner stays there instead of
    // scrolling the whole screen up (the next output moves on).
    int y, x;
    getyx(stdscr, y, x);
    unsigned char c = (unsigned char)text[len - 1];
    if (y == LINES - 1 && x == COLS - 1 && c >= 32) {
        scrollok(stdscr, FALSE);
        waddch(stdscr, c);
        scrollok(stdscr, TRUE);
    } else {
        waddch(stdscr, c);
    }
    wrefresh(stdscr);
}

void screen_newline() {
    if (shell_mode) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    int y, x;
    getyx(stdscr, y, x);
    (void)x;
    if (y >= LINES - 1) {
        wscrl(stdscr, 1);
        wmove(stdscr, LINES - 1, 0);
    } else {
        wmove(stdscr, y + 1, 0);
    }
    wrefresh(stdscr);
}

// Line input on the screen with its own echo, so that the cursor ends up
// exactly at the start of the next line whatever curses' getstr would do.
void screen_readline(char *buf, int size) {
    buf[0] = 0;
    if (size < 3) return;
    if (shell_mode) {
        if (!std::fgets(buf, size, stdin)) buf[0] = 0;
        return;
    }
    noecho();
    curs_set(1);
    leaveok(stdscr, FALSE);
    wrefresh(stdscr);
    int n = 0;
    bool ended = false;   // the input itself ended (no line to give)
    for (;;) {
        int c = wgetch(stdscr);
        if (c == CURSES_FAIL) {
            ended = n == 0;
            break;
        }
        if (c == '\n' || c == '\r' || c == KEY_ENTER) break;
        if (c == KEY_BACKSPACE || c == 127 || c == 8) {
            if (n == 0) continue;
            n--;
            int y, x;
            getyx(stdscr, y, x);
            if (x > 0) x--;
            else if (y > 0) y--, x = COLS - 1;
            mvwaddch(stdscr, y, x, ' ');
            wmove(stdscr, y, x);
            wrefresh(stdscr);
            continue;
        }
        if ((c >= 32 || c == '\t') && c < 256 && c != 127 && n < size - 2) {
            buf[n++] = (char)c;
            waddch(stdscr, (chtype)c);
            wrefresh(stdscr);
        }
    }
    if (!ended) {
        buf[n++] = '\n';
    }
    buf[n] = 0;
    echo();
    leaveok(stdscr, TRUE);
    curs_set(0);
    if (!ended) screen_newline();
}

void clearscreen(command *cmd) {
    if (!curinit()) return;
    if (shell_mode) screen_prog_mode();
    wclear(stdscr);
    wrefresh(stdscr);
}

void mymove(command *cmd) {
    int y = to_int(pop(stNUMBER)->value);
    int x = to_int(pop(stNUMBER)->value);
    if (y < 0) y = 0;
    if (x < 0) x = 0;
    if (!need_screen()) return;
    if (y > LINES - 1) y = LINES - 1;
    if (x > COLS - 1) x = COLS - 1;
    wmove(stdscr, y, x);
    wrefresh(stdscr);
}

void colour(command *cmd) {
    int tag = cmd->tag;
    if (tag == 0) {
        if (curinized) wattrset(stdscr, default_attribute());
        return;
    }
    char *back = nullptr, *fore = nullptr;
    if (tag == 3) back = my_strdup(pop(stSTRING)->pointer);
    if (tag >= 2) fore = my_strdup(pop(stSTRING)->pointer);
    if (need_screen()) {
        if (tag == 1) {
            wattrset(stdscr, screen_colours ? COLOR_PAIR(8 * stdbc + stdfc) : A_REVERSE);
        } else if (!screen_colours) {
            wattrset(stdscr, A_REVERSE);
        } else {
            int f = name2zc(fore);
            int b = tag == 3 ? name2zc(back) : stdbc;
            if (f < 0)
                errorf(ERR, "unknown foreground colour: '%s'", fore);
            else if (b < 0)
                errorf(ERR, "unknown background colour: '%s'", back);
            else
                wattrset(stdscr, COLOR_PAIR(8 * f + b));
        }
    }
    my_free(back);
    my_free(fore);
}

static bool on_screen(long long x, long long y) { return x >= 0 && y >= 0 && x < COLS && y < LINES; }

// Each cell is the character and its colours, "c:Whi:Bla"; columns first.
char *getscreen_string(int x1, int y1, int x2, int y2) {
    if (!need_screen()) return my_strdup("");
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    long long w = (long long)x2 - x1 + 1, h = (long long)y2 - y1 + 1;
    if (w * h > MAX_SCREEN_CELLS) {
        error(ERR, "screen rectangle too large");
        return my_strdup("");
    }
    size_t size = 40 + (size_t)(w * h) * 10 + 1;
    char *text = static_cast<char *>(my_malloc(size));
    size_t len = (size_t)std::snprintf(text, size, "%lld,%lld:", w, h);
    int oy, ox;
    getyx(stdscr, oy, ox);
    for (long long x = x1; x <= x2; x++)
        for (long long y = y1; y <= y2; y++) {
            if (!on_screen(x, y)) {
                len += (size_t)std::snprintf(text + len, size - len, " blbl");
                continue;
            }
            wmove(stdscr, (int)y, (int)x);
            chtype cell = winch(stdscr);
            int c = (int)(cell & A_CHARTEXT);
            if (c < 32 || c > 126) c = ' ';
            if (screen_colours) {
                int pair = PAIR_NUMBER(cell & A_COLOR);
                const char *f = zc2short(pair / 8);
                const char *b = zc2short(pair % 8);
                len += (size_t)std::snprintf(text + len, size - len, "%c:%s:%s,", c, f, b);
            } else {
                len += (size_t)std::snprintf(text + len, size - len, "%c:???:???,", c);
            }
        }
    if (len > 0 && text[len - 1] == ',') text[--len] = 0;
    wmove(stdscr, oy, ox);
    return text;
}

// Up to three characters of a colour name at p (fewer at the end of text).
static int cell_colour(const char *text, size_t len, size_t p) {
    char name[4] = "";
    size_t n = 0;
    while (n < 3 && p + n < len) {
        name[n] = text[p + n];
        n++;
    }
    name[n] = 0;
    int zc = name2zc(name);
    return zc < 0 ? 1 : zc;
}

void putchars(command *cmd) {
    int y = to_int(pop(stNUMBER)->value);
    int x = to_int(pop(stNUMBER)->value);
    const char *text = pop(stSTRING)->pointer;
    if (!text) text = "";
    if (!need_screen()) return;
    int w = 0, h = 0, used = 0;
    if (std::sscanf(text, "%d,%d:%n", &w, &h, &used) < 2 || used == 0) {
        error(ERR, "illegal screen string");
        return;
    }
    const char *cells = text + used;
    size_t len = std::strlen(cells);
    // The last cell must not scroll the screen when it fills the corner.
    scrollok(stdscr, FALSE);
    // Only the cells that land on the screen are visited; the others are
    // skipped over in the text.
    long long i0 = x < 0 ? -(long long)x : 0, i1 = std::min<long long>(w, (long long)COLS - x);
    long long j0 = y < 0 ? -(long long)y : 0, j1 = std::min<long long>(h, (long long)LINES - y);
    for (long long i = i0; i < i1; i++) {
        long long col = (long long)x + i;
        for (long long j = j0; j < j1; j++) {
            long long row = (long long)y + j;
            unsigned long long p = ((unsigned long long)i * (unsigned long long)h + (unsigned long long)j) * 10;
            int c = ' ', f = 0, b = 0;
            if (p < len) {
                c = (unsigned char)cells[p];
                f = cell_colour(cells, len, (size_t)p + 2);
                b = cell_colour(cells, len, (size_t)p + 6);
            }
            if (c < 32 || c > 126) c = ' ';
            if (screen_colours) wattrset(stdscr, COLOR_PAIR(8 * f + b));
            wmove(stdscr, (int)row, (int)col);
            waddch(stdscr, (chtype)c);
        }
    }
    scrollok(stdscr, TRUE);
    wattrset(stdscr, default_attribute());
    long long ny = (long long)y + h, nx = (long long)x + w;
    if (ny >= 0 && ny < LINES && nx >= 0 && nx < COLS) wmove(stdscr, (int)ny, (int)nx);
    wrefresh(stdscr);
}
