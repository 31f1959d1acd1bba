// The input and line input statements: reading items from the console
// (line by line, with prompting) or from a file stream.
#include "console/console.h"
#include "console/streams.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cstdio>
#include <cstring>

int read_controls = 0;

constexpr int LINE_SIZE = 10000;
constexpr int ITEM_MAX = 9999;
static char linebuffer[LINE_SIZE];
static int currchar = 0;

static bool console_input() { return currstr == CONSOLE_STREAM || currstr == -CONSOLE_STREAM; }

static void readline() {
    linebuffer[0] = 0;
    currchar = 0;
    // Someone may be waiting for the program's files before answering.
    flush_streams();
    if (curinized) {
        screen_readline(linebuffer, LINE_SIZE);
    } else if (!std::fgets(linebuffer, LINE_SIZE, stdin)) {
        linebuffer[0] = 0;
    }
    prompted = 0;
}

// The next character of the current input; 0 at the end of a line or of
// the input.
static int onechar() {
    for (;;) {
        int c;
        if (console_input()) {
            if (!linebuffer[currchar]) readline();
            c = (unsigned char)linebuffer[currchar];
            if (!c) return 0;
            currchar++;
        } else {
            if (!cinstr) return 0;
            if (output_pending) flush_files();
            c = getc_unlocked(cinstr);
            if (c == EOF) return 0;
        }
        if (c == '\n') return 0;
        if ((c < 32 || c == 127) && c != ' ' && c != '\t' && !read_controls) continue;
        return c;
    }
}

static void backchar(int c) {
    if (console_input()) {
        if (currchar > 0) currchar--;
    } else if (cinstr) {
        std::ungetc(c, cinstr);
    }
}

// True when the console has nothing more to read (eof(#1234)).
bool console_input_at_end() {
    if (linebuffer[currchar]) return false;
    if (curinized) return false;
    flush_streams();
    int c = std::fgetc(stdin);
    if (c == EOF) return true;
    std::ungetc(c, stdin);
    return false;
}

void myread(command *cmd) {
    static char item[ITEM_MAX + 1];
    bool whole_line = cmd->tag == 1;
    int n = 0;
    if (stream_check()) {
        int c = onechar();
        if (!whole_line)
            while (c == ' ' || c == '\t') c = onechar();
        while (c && n < ITEM_MAX && (whole_line || (c != ' ' && c != '\t'))) {
            item[n++] = (char)c;
            c = onechar();
        }
        if (c) backchar(c);
        if (!whole_line && c) {
            do c = onechar();
            while (c == ' ' || c == '\t');
            if (c) backchar(c);
        }
    }
    item[n] = 0;
    if (cmd->tag2 == 's') {
        push_string_copy(item);
    } else {
        double x = 0;
        if (n == 0 || std::sscanf(item, "%lf", &x) != 1) x = 0;
        push_number(x);
    }
}

void chkprompt(command *cmd) {
    if (console_input() && !linebuffer[currchar] && !prompted) write_text("?");
}
