// The print statement: numbers, strings, using-formats, tabs and newlines
// written to the current stream.
#include "base/format.h"
#include "console/console.h"
#include "console/streams.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cstring>

int prompted = 0;

// Kind of the previous print item: a number after a number gets a blank.
enum print_kind { pkNUMBER, pkSTRING, pkTAB, pkNEWLINE };
static int last = pkNEWLINE;

void write_text(const char *text) {
    bool console = currstr == CONSOLE_STREAM || currstr == -CONSOLE_STREAM;
    if (console && curinized) {
        screen_write(text);
    } else if (console) {
        std::fputs(text, stdout);
        flush_stdout();
    } else if (coutstr) {
        // Files are flushed at the points where the output can be seen
        // (see flush_files_if_stale and its callers), not after every item.
        in_file_write = 1;
        fputs_unlocked(text, coutstr);
        in_file_write = 0;
        output_pending = true;
        check_file_write(coutstr);
    }
    prompted = 1;
}

void onestring(command *cmd) {
    stackentry *e = pop(stSTRING);
    if (!stream_check()) return;
    write_text(e->pointer ? e->pointer : "");
}

// Whole numbers print as integers, everything else with %g.
static void format_number(char *buf, size_t size, double x) {
    if (x > -2147483648.0 && x < 2147483647.0 && x == (double)(long)x) {
        // The same text as "%ld", without the cost of printf in a hot loop.
        long v = (long)x;
        char digits[16];
        int n = 0;
        unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
        do digits[n++] = (char)('0' + u % 10);
        while ((u /= 10) != 0);
        size_t len = 0;
        if (v < 0 && len + 1 < size) buf[len++] = '-';
        while (n > 0 && len + 1 < size) buf[len++] = digits[--n];
        buf[len] = 0;
    } else {
        std::snprintf(buf, size, "%g", x);
    }
}

static void print_using(const char *format, const char *sep, double x) {
    if (!stream_check()) return;
    int off = last == pkNUMBER ? 1 : 0;
    string[0] = ' ';
    if (!myformat(string + off, sizeof string - off, x, format, sep)) {
        errorf(ERR, "'%s' is not a valid format", format);
        return;
    }
    write_text(string);
    last = pkNUMBER;
}

void print(command *cmd) {
    switch (cmd->tag2) {
    case 'd': {
        double x = pop(stNUMBER)->value;
        if (!stream_check()) return;
        char buf[64];
        buf[0] = ' ';
        int off = last == pkNUMBER ? 1 : 0;
        format_number(buf + off, sizeof buf - off, x);
        write_text(buf);
        last = pkNUMBER;
        break;
    }
    case 'u': {
        // Popped entries stay valid until the next push.
        const char *format = pop(stSTRING)->pointer;
        double x = pop(stNUMBER)->value;
        print_using(format ? format : "", nullptr, x);
        break;
    }
    case 'U': {
        const char *sep = pop(stSTRING)->pointer;
        const char *format = pop(stSTRING)->pointer;
        double x = pop(stNUMBER)->value;
        print_using(format ? format : "", sep, x);
        break;
    }
    case 's': {
        stackentry *e = pop(stSTRING);
        if (!stream_check()) return;
        write_text(e->pointer ? e->pointer : "");
        last = pkSTRING;
        break;
    }
    case 'n':
        if (!stream_check()) return;
        if (curinized && (currstr == CONSOLE_STREAM || currstr == -CONSOLE_STREAM)) {
            screen_newline();
            prompted = 1;
        } else {
            write_text("\n");
        }
        last = pkNEWLINE;
        break;
    case 't':
        if (!stream_check()) return;
        write_text("\t");
        last = pkTAB;
        break;
    default: errorf(ERR, "print of unknown kind %d", cmd->tag2); break;
    }
}
