// The full-screen terminal mode on curses: set-up, colours, cursor
// placement, scrolling output, line input, and saving and restoring
// rectangles of the screen as text.
#include "console/curses_lib.h"
constexpr int CURSES_FAIL = -1;

#include "console/console.h"
#include "console/screen.h"
#include "console/streams.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <vector>

int screen_colours = 0;
bool screen_utf8 = false;
int stdfc = 1, stdbc = 0;
static SCREEN *screen = nullptr;
static bool shell_mode = false; // the terminal is lent to the shell or a message

static const char *const colour_names[8][2] = {{"black", "bla"}, {"white", "whi"},  {"red", "red"},
                                               {"blue", "blu"},  {"green", "gre"},  {"yellow", "yel"},
                                               {"cyan", "cya"},  {"magenta", "mag"}};
static const char *const colour_short[8] = {"Bla", "Whi", "Red", "Blu", "Gre", "Yel", "Cya", "Mag"};
static const int curses_colour[8] = {COLOR_BLACK, COLOR_WHITE,  COLOR_RED,  COLOR_BLUE,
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
    std::snprintf(buffers[which], sizeof buffers[which], "%s", zc >= 0 && zc < 8 ? colour_short[zc] : "***");
    return buffers[which];
}

static void initcol() {
    static bool done = false;
    if (done || !curses.has_colors()) return;
    done = true;
    curses.start_color();
    for (int f = 0; f < 8; f++)
        for (int b = 0; b < 8; b++)
            if (f || b) curses.init_pair((short)(8 * f + b), (short)zc2oc(f), (short)zc2oc(b));
    curses.init_color(3, 1000, 1000, 0);
    short f = COLOR_WHITE, b = COLOR_BLACK;
    curses.pair_content(0, &f, &b);
    stdfc = oc2zc(f) >= 0 ? oc2zc(f) : 1;
    stdbc = oc2zc(b) >= 0 ? oc2zc(b) : 0;
    screen_colours = 1;
    curses.wbkgdset(curses.stdscr(), colour_pair(8 * stdfc + stdbc));
}

static chtype default_attribute() { return screen_colours ? colour_pair(8 * stdfc + stdbc) : 0; }

static void end_screen_at_exit() { end_screen(); }

// The screen shows the program's bytes in the terminal's character set,
// taken from the environment; a bare C locale is taken as UTF-8, the
// encoding of every other text the interpreter hands out. Only LC_CTYPE
// changes: byte-wise ctype calls give the same results in UTF-8 locales.
static void screen_locale() {
    if (!std::setlocale(LC_CTYPE, "")) std::setlocale(LC_CTYPE, "C");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        const char *name = std::setlocale(LC_CTYPE, nullptr);
        if (name && (!std::strcmp(name, "C") || !std::strcmp(name, "POSIX")) &&
            !std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "C");
    }
    screen_utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Bytes of the character at p (at most n bytes there); 1 for a byte that
// starts no valid character. *wc gets the character, or -1 for such a byte.
static size_t char_length(const char *p, size_t n, wint_t *wc) {
    wchar_t w = 0;
    std::mbstate_t st{};
    size_t k = n ? std::mbrtowc(&w, p, n, &st) : 0;
    if (k == 0 || k == (size_t)-1 || k == (size_t)-2) {
        *wc = n ? (wint_t)-1 : 0;
        if (n && (unsigned char)*p < 128) *wc = (unsigned char)*p;
        return n ? 1 : 0;
    }
    *wc = (wint_t)w;
    return k;
}

static bool printable(wint_t wc) { return wc != (wint_t)-1 && wc >= 32 && wc != 127 && std::iswprint(wc); }

// Sets the screen up; false (with an error) when the terminal cannot do it.
static bool curinit() {
    if (curinized) return true;
    // Our handlers first: curses keeps its hands off signals handled already.
    guard_signals();
    flush_streams();
    screen_locale();
    if (!curses_open()) return false;
    screen = curses.newterm(nullptr, stdout, stdin);
    if (!screen) {
        error(ERR, "could not set up the terminal screen (is TERM set?)");
        return false;
    }
    curses.set_term(screen);
    initcol();
    curses.wsetscrreg(curses.stdscr(), 0, curses.LINES() - 1);
    curses.scrollok(curses.stdscr(), TRUE);
    curses.leaveok(curses.stdscr(), TRUE);
    curses.keypad(curses.stdscr(), TRUE);
    curses.intrflush(curses.stdscr(), FALSE);
    curses.curs_set(0);
    // A lone ESC is told from the start of a key's sequence by this pause.
    curses.set_escdelay(100);
    curses.wattrset(curses.stdscr(), default_attribute());
    curses.def_prog_mode();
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
    curses.curs_set(1);
    curses.endwin();
}

// Text went to the terminal behind curses' back (a message, a shell
// command's output). It stays visible, as the user expects; only the
// cursor is no longer where curses believes, so the next move is made
// absolute (-1, -1: position unknown).
static void resync_cursor() {
    int y, x;
    y = curses.getcury(curses.stdscr()), x = curses.getcurx(curses.stdscr());
    curses.wrefresh(curses.stdscr());
    curses.mvcur(-1, -1, y, x);
    std::fflush(stdout); // mvcur writes through stdio
}

int curinized = 0;

void screen_to_normal() {
    if (!curinized || shell_mode) return;
    // What comes now starts where the program would write next.
    curses.leaveok(curses.stdscr(), FALSE);
    curses.wrefresh(curses.stdscr());
    curses.leaveok(curses.stdscr(), TRUE);
    curses.reset_shell_mode();
    shell_mode = true;
}

void screen_to_program() {
    if (!curinized || !shell_mode) return;
    // A program stopped by an error keeps the terminal as it is, so that
    // the end-of-run prompt follows the message.
    if (endreason == ENDREASON_ERROR) return;
    curses.reset_prog_mode();
    resync_cursor();
    shell_mode = false;
}

// A message printed while the screen is active goes to the normal terminal.
static const bool message_hooks = [] {
    diagnostics.before_message = screen_to_normal;
    diagnostics.after_message = screen_to_program;
    return true;
}();

void screen_shell_mode() {
    flush_streams();
    screen_to_normal();
}

void screen_prog_mode() {
    if (!curinized || !shell_mode) return;
    curses.reset_prog_mode();
    resync_cursor();
    shell_mode = false;
}

void screen_for_prompt() {
    if (!curinized || shell_mode) return;
    curses.leaveok(curses.stdscr(), FALSE);
    curses.wrefresh(curses.stdscr());
    curses.reset_shell_mode();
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
    // The last character (all its bytes) is written on its own.
    size_t last = len - 1;
    if (screen_utf8)
        while (last > 0 && len - last < 4 && ((unsigned char)text[last] & 0xC0) == 0x80) last--;
    curses.waddnstr(curses.stdscr(), text, (int)std::min<size_t>(last, INT_MAX));
    // A last character in the bottom right corner stays there instead of
    // scrolling the whole screen up (the next output moves on).
    int y, x;
    y = curses.getcury(curses.stdscr()), x = curses.getcurx(curses.stdscr());
    unsigned char c = (unsigned char)text[last];
    if (y == curses.LINES() - 1 && x == curses.COLS() - 1 && c >= 32) {
        curses.scrollok(curses.stdscr(), FALSE);
        curses.waddnstr(curses.stdscr(), text + last, (int)(len - last));
        curses.scrollok(curses.stdscr(), TRUE);
    } else {
        curses.waddnstr(curses.stdscr(), text + last, (int)(len - last));
    }
    curses.wrefresh(curses.stdscr());
}

void screen_newline() {
    if (shell_mode) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    int y, x;
    y = curses.getcury(curses.stdscr()), x = curses.getcurx(curses.stdscr());
    (void)x;
    if (y >= curses.LINES() - 1) {
        curses.wscrl(curses.stdscr(), 1);
        curses.wmove(curses.stdscr(), curses.LINES() - 1, 0);
    } else {
        curses.wmove(curses.stdscr(), y + 1, 0);
    }
    curses.wrefresh(curses.stdscr());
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
    curses.noecho();
    curses.curs_set(1);
    curses.leaveok(curses.stdscr(), FALSE);
    curses.wrefresh(curses.stdscr());
    int n = 0;
    bool ended = false; // the input itself ended (no line to give)
    for (;;) {
        int c = curses.wgetch(curses.stdscr());
        if (c == CURSES_FAIL) {
            ended = n == 0;
            break;
        }
        if (c == '\n' || c == '\r' || c == KEY_ENTER) break;
        if (c == KEY_BACKSPACE || c == 127 || c == 8) {
            if (n == 0) continue;
            // Off goes the last character with all its bytes.
            int start = n - 1;
            if (screen_utf8)
                while (start > 0 && n - start < 4 && ((unsigned char)buf[start] & 0xC0) == 0x80) start--;
            wint_t wc;
            size_t k = char_length(buf + start, (size_t)(n - start), &wc);
            if (k != (size_t)(n - start)) start = n - 1, wc = (unsigned char)buf[start];
            int cells = printable(wc) ? std::max(1, ::wcwidth((wchar_t)wc)) : 1;
            n = start;
            int y, x;
            y = curses.getcury(curses.stdscr()), x = curses.getcurx(curses.stdscr());
            for (int i = 0; i < cells; i++) {
                if (x > 0) x--;
                else if (y > 0) y--, x = curses.COLS() - 1;
                curses.mvwaddch(curses.stdscr(), y, x, ' ');
            }
            curses.wmove(curses.stdscr(), y, x);
            curses.wrefresh(curses.stdscr());
            continue;
        }
        if ((c >= 32 || c == '\t') && c < 256 && c != 127 && n < size - 2) {
            buf[n++] = (char)c;
            curses.waddch(curses.stdscr(), (chtype)c);
            curses.wrefresh(curses.stdscr());
        }
    }
    if (!ended) {
        buf[n++] = '\n';
    }
    buf[n] = 0;
    curses.echo();
    curses.leaveok(curses.stdscr(), TRUE);
    curses.curs_set(0);
    if (!ended) screen_newline();
}

void clearscreen(command *cmd) {
    if (!curinit()) return;
    if (shell_mode) screen_prog_mode();
    curses.wclear(curses.stdscr());
    curses.wrefresh(curses.stdscr());
}

void mymove(command *cmd) {
    int y = to_int(pop(stNUMBER)->value);
    int x = to_int(pop(stNUMBER)->value);
    if (y < 0) y = 0;
    if (x < 0) x = 0;
    if (!need_screen()) return;
    if (y > curses.LINES() - 1) y = curses.LINES() - 1;
    if (x > curses.COLS() - 1) x = curses.COLS() - 1;
    curses.wmove(curses.stdscr(), y, x);
    curses.wrefresh(curses.stdscr());
}

void colour(command *cmd) {
    int tag = cmd->tag;
    if (tag == 0) {
        if (curinized) curses.wattrset(curses.stdscr(), default_attribute());
        return;
    }
    char *back = nullptr, *fore = nullptr;
    if (tag == 3) back = my_strdup(pop(stSTRING)->pointer);
    if (tag >= 2) fore = my_strdup(pop(stSTRING)->pointer);
    if (need_screen()) {
        if (tag == 1) {
            curses.wattrset(curses.stdscr(), screen_colours ? colour_pair(8 * stdbc + stdfc) : A_REVERSE);
        } else if (!screen_colours) {
            curses.wattrset(curses.stdscr(), A_REVERSE);
        } else {
            int f = name2zc(fore);
            int b = tag == 3 ? name2zc(back) : stdbc;
            if (f < 0) errorf(ERR, "unknown foreground colour: '%s'", fore);
            else if (b < 0) errorf(ERR, "unknown background colour: '%s'", back);
            else curses.wattrset(curses.stdscr(), colour_pair(8 * f + b));
        }
    }
    my_free(back);
    my_free(fore);
}

static bool on_screen(long long x, long long y) {
    return x >= 0 && y >= 0 && x < curses.COLS() && y < curses.LINES();
}

static wchar_t char_at(int y, int x) {
    cchar_t cell;
    wchar_t wch[CCHARW_MAX + 1] = {0};
    attr_t attrs = 0;
    short pair = 0;
    if (curses.mvwin_wch(curses.stdscr(), y, x, &cell) == CURSES_FAIL ||
        curses.getcchar(&cell, wch, &attrs, &pair, nullptr) == CURSES_FAIL)
        return L' ';
    return wch[0];
}

// True when column x of line y is the right half of a double-width
// character (curses reports that character there again).
static bool right_half(int y, int x) {
    int col = 0;
    while (col < x) {
        wchar_t c = char_at(y, col);
        col += printable((wint_t)c) && ::wcwidth(c) == 2 ? 2 : 1;
    }
    return col > x;
}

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
    // A cell is a character of up to MB_CUR_MAX bytes and 9 more.
    size_t size = 40 + (size_t)(w * h) * (9 + (size_t)MB_CUR_MAX) + 1;
    char *text = static_cast<char *>(my_malloc(size));
    size_t len = (size_t)std::snprintf(text, size, "%lld,%lld:", w, h);
    int oy, ox;
    oy = curses.getcury(curses.stdscr()), ox = curses.getcurx(curses.stdscr());
    for (long long x = x1; x <= x2; x++)
        for (long long y = y1; y <= y2; y++) {
            if (!on_screen(x, y)) {
                len += (size_t)std::snprintf(text + len, size - len, " blbl");
                continue;
            }
            // The character keeps its bytes (UTF-8 stays UTF-8).
            char c[MB_LEN_MAX + 1] = " ";
            short pair = 0;
            cchar_t cell;
            wchar_t wch[CCHARW_MAX + 1] = {0};
            attr_t attrs = 0;
            if (curses.mvwin_wch(curses.stdscr(), (int)y, (int)x, &cell) != CURSES_FAIL &&
                curses.getcchar(&cell, wch, &attrs, &pair, nullptr) != CURSES_FAIL &&
                printable((wint_t)wch[0]) && !(::wcwidth(wch[0]) == 2 && right_half((int)y, (int)x))) {
                std::mbstate_t st{};
                size_t n = std::wcrtomb(c, wch[0], &st);
                c[n == (size_t)-1 || n == 0 ? (c[0] = ' ', 1) : n] = 0;
            }
            if (screen_colours) {
                const char *f = zc2short(pair / 8);
                const char *b = zc2short(pair % 8);
                len += (size_t)std::snprintf(text + len, size - len, "%s:%s:%s,", c, f, b);
            } else {
                len += (size_t)std::snprintf(text + len, size - len, "%s:???:???,", c);
            }
        }
    if (len > 0 && text[len - 1] == ',') text[--len] = 0;
    curses.wmove(curses.stdscr(), oy, ox);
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
    // Where each cell that has text starts: a character (one byte, or all
    // the bytes of a multi-byte one), ":", colour, ":", colour, ",".
    std::vector<size_t> starts;
    for (size_t p = 0; p < len;) {
        starts.push_back(p);
        wint_t wc;
        p += char_length(cells + p, len - p, &wc) + 9;
    }
    // The last cell must not scroll the screen when it fills the corner.
    curses.scrollok(curses.stdscr(), FALSE);
    // Only the cells that land on the screen are visited; the others are
    // skipped over in the text.
    long long i0 = x < 0 ? -(long long)x : 0, i1 = std::min<long long>(w, (long long)curses.COLS() - x);
    long long j0 = y < 0 ? -(long long)y : 0, j1 = std::min<long long>(h, (long long)curses.LINES() - y);
    // Lines whose previous column got a double-width character: its right
    // half covers this column, which is left alone.
    std::vector<char> covered((size_t)std::max<long long>(0, j1 - j0), 0);
    for (long long i = i0; i < i1; i++) {
        long long col = (long long)x + i;
        for (long long j = j0; j < j1; j++) {
            long long row = (long long)y + j;
            unsigned long long k = (unsigned long long)i * (unsigned long long)h + (unsigned long long)j;
            const char *c = " ";
            size_t n = 1;
            int f = 0, b = 0;
            if (k < starts.size()) {
                size_t p = starts[k];
                wint_t wc;
                n = char_length(cells + p, len - p, &wc);
                c = printable(wc) ? cells + p : (n = 1, " ");
                f = cell_colour(cells, len, p + n + 1);
                b = cell_colour(cells, len, p + n + 5);
            }
            char &wide = covered[(size_t)(j - j0)];
            if (wide) {
                wide = 0;
                continue;
            }
            if (n > 1) {
                wint_t wc;
                char_length(c, n, &wc);
                wide = ::wcwidth((wchar_t)wc) == 2;
            }
            if (screen_colours) curses.wattrset(curses.stdscr(), colour_pair(8 * f + b));
            curses.wmove(curses.stdscr(), (int)row, (int)col);
            curses.waddnstr(curses.stdscr(), c, (int)n);
        }
    }
    curses.scrollok(curses.stdscr(), TRUE);
    curses.wattrset(curses.stdscr(), default_attribute());
    long long ny = (long long)y + h, nx = (long long)x + w;
    if (ny >= 0 && ny < curses.LINES() && nx >= 0 && nx < curses.COLS())
        curses.wmove(curses.stdscr(), (int)ny, (int)nx);
    curses.wrefresh(curses.stdscr());
}
