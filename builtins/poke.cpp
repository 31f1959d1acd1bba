// poke: interpreter settings at run time, and bytes or texts written
// straight into a stream.
#include "console/streams.h"
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Carries out two statements that take their operands from the stack, the value on top and the key
// or stream number below it. The command's tag2 tells whether the value is a text or a number. One
// statement changes settings, prints dumps or writes to stdout, chosen by key; the other writes to
// an open stream or the console.
static bool is(const char *key, const char *name) { return std::strcmp(key, name) == 0; }

// Only the first letter counts, in either case: "Debug" and "d" both select DEBUG. An empty or
// unknown value leaves the level as it was.
static void set_infolevel(const char *value) {
    int letter = std::tolower((unsigned char)value[0]);
    switch (letter) {
    case 'd': infolevel = DEBUG; break;
    case 'e': infolevel = ERR; break;
    case 'f': infolevel = FATAL; break;
    case 'n': infolevel = NOTE; break;
    case 'w': infolevel = WARNING; break;
    default: error(ERR, "invalid infolevel"); return;
    }
    if (infolevel == DEBUG) {
        forget_list_plans();
        errorf(DEBUG, "switching infolevel to '%c'", letter);
    }
}

void poke(command *cmd) {
    const char *text = nullptr;
    double number = 0;
    if (cmd->tag2 == 's') {
        text = pop(stSTRING)->pointer;
        // From here on a null text means that a number was given, so a null string has to become
        // "".
        if (!text) text = "";
    } else {
        number = pop(stNUMBER)->value;
    }
    char *key = pop(stSTRING)->pointer;
    if (!key) key = const_cast<char *>("");
    for (char *p = key; *p; p++) *p = (char)std::tolower((unsigned char)*p);

    // The key was lower-cased but the text was not, so "Symbols" ends in the error branch.
    if (text && is(key, "dump") && is(text, "symbols")) {
        dump_sym();
    } else if (text && is(key, "dump") &&
               (is(text, "sub") || is(text, "subs") || is(text, "subroutine") || is(text, "subroutines"))) {
        dump_sub(0);
    } else if (text && is(key, "infolevel")) {
        set_infolevel(text);
    } else if (text && is(key, "stdout")) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    } else if (!text && is(key, "read_controls")) {
        read_controls = number != 0;
    } else {
        error(ERR, key[0] == '#' ? "don't use quotes when poking into file" : "invalid poke");
    }
}

void pokefile(command *cmd) {
    const char *text = nullptr;
    double number = 0;
    if (cmd->tag2 == 'S') {
        text = pop(stSTRING)->pointer;
        if (!text) text = "";
    } else {
        number = pop(stNUMBER)->value;
    }
    int stream = to_int32(pop(stNUMBER)->value);
    if (!valid_stream(stream)) return;
    FILE *f;
    bool console = stream == CONSOLE_STREAM || stream == -CONSOLE_STREAM;
    if (console) {
        f = stdout;
    } else if (stream_modes[stream] != smWRITE || !streams[stream]) {
        errorf(ERR, "Stream %d not open for writing", stream);
        return;
    } else {
        f = streams[stream];
    }
    if (text) {
        std::fputs(text, f);
    } else {
        // The negated test also refuses NaN, for which both comparisons are false. 65.9 passes and
        // is written as byte 65; 255.5 is refused.
        if (!(number >= 0 && number <= 255)) {
            error(ERR, "stream poke out of byte range (0..255)");
            return;
        }
        std::fputc((int)number, f);
    }
    // Files are only marked here; peek_stream, for one, flushes them before it reads.
    if (console) std::fflush(stdout);
    else output_pending = true;
}
