// inkey$: one key of the terminal screen, by name, with an optional
// time-out. The key is read in this process with curses' own time-out.
#include "console/curses_lib.h"
constexpr int CURSES_FAIL = -1;

#include "console/console.h"
#include "console/screen.h"
#include "console/streams.h"
#include "base/diagnostics.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <cwctype>

const char *zkey[ZKEY_COUNT + 1];

enum key_index {
    kERROR = 0,
    kUP,
    kDOWN,
    kLEFT,
    kRIGHT,
    kDEL,
    kINS,
    kCLEAR,
    kHOME,
    kEND,
    kF0 = 10,
    kBACKSPACE = 35,
    kSCRNDOWN,
    kSCRNUP,
    kENTER,
    kESC,
    kTAB,
};
static_assert(kTAB == ZKEY_COUNT - 1, "");

void init_zkey() {
    static const char *const fkeys[25] = {"f0",  "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",
                                          "f9",  "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17",
                                          "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
    static const char *const first[10] = {"error", "up",  "down",  "left", "right",
                                          "del",   "ins", "clear", "home", "end"};
    static const char *const last[6] = {"backspace", "scrndown", "scrnup", "enter", "esc", "tab"};
    int i = 0;
    for (const char *k : first) zkey[i++] = k;
    for (const char *k : fkeys) zkey[i++] = k;
    for (const char *k : last) zkey[i++] = k;
    zkey[i] = "";
}

// The name of key code c (a curses key when keycode is set, else a
// character); "" for codes that have none.
static void key_name(int c, bool keycode, char *out, size_t size) {
    if (!zkey[kUP]) init_zkey();
    int k = -1;
    if (!keycode) {
        // A typed character other than the named controls is itself, in
        // the bytes of the screen's character set.
        if (c >= 128 && std::iswprint((wint_t)c)) {
            char bytes[MB_LEN_MAX + 1];
            std::mbstate_t st{};
            size_t n = std::wcrtomb(bytes, (wchar_t)c, &st);
            if (n != (size_t)-1 && n < size) {
                bytes[n] = 0;
                std::snprintf(out, size, "%s", bytes);
                return;
            }
        }
        if (c >= KEY_MIN) {
            // Not a curses key: only its own text or nothing.
            out[0] = 0;
            return;
        }
    }
    switch (c) {
    case KEY_DOWN: k = kDOWN; break;
    case KEY_UP: k = kUP; break;
    case KEY_LEFT: k = kLEFT; break;
    case KEY_RIGHT: k = kRIGHT; break;
    case KEY_HOME: k = kHOME; break;
    case KEY_END: k = kEND; break;
    case KEY_BACKSPACE: k = kBACKSPACE; break;
    case KEY_IL:
    case KEY_IC: k = kINS; break;
    case KEY_DC: k = kDEL; break;
    case KEY_CLEAR: k = kCLEAR; break;
    case KEY_NPAGE: k = kSCRNDOWN; break;
    case KEY_PPAGE: k = kSCRNUP; break;
    case KEY_ENTER: k = kENTER; break;
    case 9: k = kTAB; break;
    case 10: k = kENTER; break;
    case 27: k = kESC; break;
    case 127: k = kDEL; break;
    default:
        if (c >= KEY_F(0) && c <= KEY_F(24)) k = kF0 + (c - KEY_F(0));
        break;
    }
    if (k >= 0) std::snprintf(out, size, "%s", zkey[k]);
    else if (c >= 32 && c < 127) std::snprintf(out, size, "%c", c);
    else if (c >= 0 && c < 511) std::snprintf(out, size, "key%x", c);
    else out[0] = 0;
}

static double now_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

char *inkey_string(double timeout) {
    if (timeout >= 0 && timeout < 0.01) timeout = 0.01;
    if (!curinized) {
        error(ERR, "need to call 'clear screen' first");
        return my_strdup("");
    }
    flush_streams();
    if (screen_in_shell_mode()) screen_prog_mode();
    curses.noecho();
    curses.cbreak();
    char name[100] = "";
    double deadline = now_seconds() + (timeout >= 0 ? timeout : 0);
    for (;;) {
        int ms = -1;
        if (timeout >= 0) {
            double rest = deadline - now_seconds();
            if (rest <= 0) break;
            double m = std::ceil(rest * 1000);
            ms = m > INT_MAX ? INT_MAX : (int)m;
        }
        curses.wtimeout(curses.stdscr(), ms);
        wint_t wc = 0;
        int got = curses.wget_wch(curses.stdscr(), &wc);
        if (got == CURSES_FAIL) {
            // A closed input makes a waiting read fail at once: don't spin.
            if (timeout < 0) curses.napms(20);
            continue;
        }
        bool keycode = got == KEY_CODE_YES;
        if (keycode && wc == KEY_RESIZE) continue;
        key_name((int)wc, keycode, name, sizeof name);
        break;
    }
    curses.wtimeout(curses.stdscr(), -1);
    curses.echo();
    curses.reset_prog_mode();
    return my_strdup(name);
}
