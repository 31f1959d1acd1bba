// String commands: in-place assignment to mid$/left$/right$, glob,
// token/split into an array and token$/split$ off a variable.
#include "driver/diagnostics.h"
#include "driver/state.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cstring>

// The variable's own text, pushed by PUSHSTRPTR or DOARRAY mode 4. The
// entry lets go of it so that the next push does not free the variable's
// text.
static char *take_own_text() {
    stackentry *e = pop(stSTRING);
    char *text = e->pointer;
    e->pointer = nullptr;
    return text;
}

void changestring(command *cmd) {
    const char *src = pop(stSTRING)->pointer;
    long long length = 0, pos = 1;
    if (cmd->tag == 100) length = to_int32(pop(stNUMBER)->value);
    if (cmd->tag != 0) pos = to_int32(pop(stNUMBER)->value);
    char *target = take_own_text();
    if (!target || !*target || !src) return;

    long long len = (long long)std::strlen(target);
    long long start, last;   // 1-based positions that may be overwritten
    switch (cmd->tag) {
    case 100: start = pos; last = pos + length - 1; break;   // mid$(v$, p, n)
    case 81: start = pos; last = len; break;                 // mid$(v$, p)
    case 68: start = 1; last = pos; break;                   // left$(v$, n)
    case 73: start = len - pos + 1; last = len; break;       // right$(v$, n)
    default: return;
    }
    if (last > len) last = len;
    long long skip = start < 1 ? 1 - start : 0;   // new text before position 1
    long long srclen = (long long)std::strlen(src);
    if (skip >= srclen) return;
    src += skip;
    if (start < 1) start = 1;
    for (long long p = start; p <= last && *src; p++) target[p - 1] = *src++;
}

// Whole-text wildcard match: "?" one byte, "*" any run, all else literal.
// A "*" whose rest fails even at the end of the text reports `gave_up`, so
// the stars before it stop trying too: without that, patterns with many
// stars take exponential time, with the same answers.
enum glob_result { NO_MATCH, MATCH, GAVE_UP };

static glob_result do_glob(const char *text, const char *pattern) {
    for (;;) {
        if (infolevel >= DEBUG) errorf(DEBUG, "globbing '%s' on '%s'", text, pattern);
        if (!*pattern) return *text ? NO_MATCH : MATCH;
        if (*pattern == '?') {
            if (!*text) return GAVE_UP;
            text++;
            pattern++;
        } else if (*pattern == '*') {
            pattern++;
            for (;; text++) {
                glob_result r = do_glob(text, pattern);
                if (r != NO_MATCH) return r;
                if (!*text) return GAVE_UP;
            }
        } else {
            while (*pattern && *pattern != '?' && *pattern != '*') {
                if (!*text) return GAVE_UP;
                if (*text != *pattern) return NO_MATCH;
                text++;
                pattern++;
            }
        }
    }
}

void myglob(command *) {
    const char *pattern = pop(stSTRING)->pointer;
    const char *text = pop(stSTRING)->pointer;
    bool match = do_glob(text ? text : "", pattern ? pattern : "") == MATCH;
    push_number(match ? 1 : 0);
}

// Delimiter set as a byte table; default blank and tab.
struct delimiters {
    bool is[256] = {};
    explicit delimiters(const char *set) {
        for (const unsigned char *p = (const unsigned char *)(set ? set : " \t"); *p; p++) is[*p] = true;
    }
    bool operator()(char c) const { return is[(unsigned char)c]; }
};

void token(command *cmd) {
    bool with_set = cmd->type == TOKEN2 || cmd->type == SPLIT2;
    bool split = cmd->type == SPLIT || cmd->type == SPLIT2;
    const char *set = with_set ? pop(stSTRING)->pointer : nullptr;
    const char *name = pop(stSTRINGARRAYREF)->pointer;
    const char *text = pop(stSTRING)->pointer;
    if (!text) text = "";
    delimiters delim(with_set ? (set ? set : "") : nullptr);

    symbol *s = name ? get_sym(name, syARRAY, 0) : nullptr;
    array *arr = s ? static_cast<array *>(s->pointer) : nullptr;
    if (!arr) {
        errorf(ERR, "array '%s()' is not defined", name ? strip(name) : "");
        push_number(0);
        return;
    }
    if (arr->dimensions > 1) {
        error(ERR, "only one dimensional arrays allowed");
        push_number(0);
        return;
    }

    // Two passes over the text: count the fields, size the array once,
    // then fill it. No list of boundaries is kept, so a text of a hundred
    // million delimiters costs only the array itself.
    auto walk = [&](auto &&field) {
        const char *p = text;
        if (split) {
            if (!*p) return;
            for (const char *start = p;; p++) {
                if (!*p || delim(*p)) {
                    field(start, (size_t)(p - start));
                    if (!*p) return;
                    start = p + 1;
                }
            }
        }
        for (;;) {
            while (*p && delim(*p)) p++;
            if (!*p) return;
            const char *start = p;
            while (*p && !delim(*p)) p++;
            field(start, (size_t)(p - start));
        }
    };
    size_t fields = 0;
    walk([&](const char *, size_t) { fields++; });
    if (fields >= (size_t)INT_MAX) {
        error(ERR, "too many fields");
        push_number(0);
        return;
    }
    int count = (int)fields;
    string_array_reset_1d(arr, count + 1);
    size_t i = 0;
    walk([&](const char *start, size_t len) { array_set_string(arr, ++i, my_strndup(start, len)); });
    push_number(count);
}

void tokenalt(command *cmd) {
    bool with_set = cmd->type == TOKENALT2 || cmd->type == SPLITALT2;
    bool split = cmd->type == SPLITALT || cmd->type == SPLITALT2;
    const char *set = with_set ? pop(stSTRING)->pointer : nullptr;
    delimiters delim(with_set ? (set ? set : "") : nullptr);
    char *text = take_own_text();
    if (!text) {
        push_string_copy("");
        return;
    }

    char *p = text;
    if (!split) while (*p && delim(*p)) p++;
    char *start = p;
    while (*p && !delim(*p)) p++;
    char *field = my_strndup(start, (size_t)(p - start));
    if (*p) {
        p++;
        if (!split) while (*p && delim(*p)) p++;
        std::memmove(text, p, std::strlen(p) + 1);
    } else {
        if (*text) *text = 0;   // no delimiter: the whole text was the field
    }
    push_string_owned(field);
}
