// String commands: in-place assignment to mid$/left$/right$, glob,
// token/split into an array and token$/split$ off a variable.
#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/operators.h"
#include "engine/quick_strings.h"
#include "engine/stack.h"
#include "engine/symbols.h"
#include "engine/function_codes.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// The own text of the variable or element pushed by PUSHSTRPTR or DOARRAY
// mode 4, as it is once the other arguments are computed; null when there
// is none.
static char *take_own_text() {
    stackentry *e = pop(stSTRING);
    char *text = referenced_text(e);
    // Changed where it is: a length kept for the variable no longer holds.
    if (text && e->value < 0) e->owner->measured = nullptr;
    e->owner = nullptr;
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
    long long start, last; // 1-based positions that may be overwritten
    switch (cmd->tag) {
    case 100:
        start = pos;
        last = pos + length - 1;
        break; // mid$(v$, p, n)
    case 81:
        start = pos;
        last = len;
        break; // mid$(v$, p)
    case 68:
        start = 1;
        last = pos;
        break; // left$(v$, n)
    case 73:
        start = len - pos + 1;
        last = len;
        break; // right$(v$, n)
    default: return;
    }
    if (last > len) last = len;
    long long skip = start < 1 ? 1 - start : 0; // new text before position 1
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
    if (!split)
        while (*p && delim(*p)) p++;
    char *start = p;
    while (*p && !delim(*p)) p++;
    char *field = my_strndup(start, (size_t)(p - start));
    if (*p) {
        p++;
        if (!split)
            while (*p && delim(*p)) p++;
        std::memmove(text, p, std::strlen(p) + 1);
    } else {
        if (*text) *text = 0; // no delimiter: the whole text was the field
    }
    push_string_owned(field);
}

// ---- Lent texts --------------------------------------------------------

static bool same_name(const command *a, const command *b) {
    return a->name && b->name && (a->name == b->name || std::strcmp(a->name, b->name) == 0);
}

// How many entries command k takes off the stack (it pushes one), when it
// cannot change a variable, jump or call; -1 when it might. PUSHSTRSYM
// only where `strings` (it may lend a text of its own).
static int entries_taken(const command *k, bool strings) {
    switch (k->type) {
    case PUSHSTRSYM: return strings ? 0 : -1;
    case PUSHDBL:
    case PUSHDBLSYM:
    case PUSHSTR: return 0;
    case NEGATE:
    case NOT: return 1;
    case DBLADD:
    case DBLMIN:
    case DBLMUL:
    case DBLDIV:
    case DBLPOW:
    case AND:
    case OR:
    case LT:
    case GT:
    case LE:
    case GE:
    case EQ:
    case NE:
    case STREQ:
    case STRNE:
    case STRLT:
    case STRLE:
    case STRGT:
    case STRGE:
    case CONCAT: return 2;
    case FUNCTION: return pure_function(k->tag) ? function_arity(k->tag) : -1;
    default: return -1;
    }
}

// `v$ = v$ + a$ + ...` from v$'s push `c`: the CONCAT right before the
// store to v$, when the pushed entry is the left operand of every CONCAT
// up to it (each one's result is that entry again); else null.
static command *append_end(command *c) {
    int above = 0; // entries on top of the pushed one
    for (command *k = c->next; k; k = k->next) {
        int take = entries_taken(k, true);
        if (take < 0) return nullptr;
        if (take > above) {
            if (k->type != CONCAT || above != 1) return nullptr;
            if (k->next->type == POPSTRSYM && same_name(k->next, c)) return k;
            above = 0;
            continue;
        }
        above += 1 - take;
    }
    return nullptr;
}

command *lend_consumer(command *c) {
    if (command *k = append_end(c)) return k;
    // Between the push and its reader only commands that push numbers or
    // constants, or compute on entries pushed after it.
    int above = 0; // entries on top of the pushed one
    for (command *k = c->next; k; k = k->next) {
        int take = entries_taken(k, false);
        if (take < 0) return c;
        if (take > above) {
            // k reads the pushed entry: it must be its first operand.
            if (take - 1 != above) return c;
            if (k->type == FUNCTION && reads_lent_text(k->tag)) return k;
            if (k->type >= STREQ && k->type <= STRGE) return k;
            return c;
        }
        above += 1 - take;
    }
    return c;
}

command *double_in_place(command *c, symbol *s) {
    command *second = c->next, *store = second->next->next;
    if (second->type != PUSHSTRSYM || cached_symbol(second) != s || cached_symbol(store) != s || !s->pointer)
        return nullptr;
    char *text = static_cast<char *>(s->pointer);
    size_t len = text_length(s), need = 2 * len + 1;
    if (malloc_usable_size(text) < need) {
        // Exactly what is needed: doubling grows fast enough by itself,
        // and the spare half of a huge text would be wasted.
        char *bigger = static_cast<char *>(std::realloc(text, need));
        if (!bigger) return nullptr; // the handlers report it
        text = bigger;
        s->pointer = text;
    }
    std::memcpy(text + len, text, len);
    text[2 * len] = 0;
    s->measured = text;
    s->length = 2 * len;
    return store->next;
}

command *append_pending(command *concat, const char *r, size_t rl, stackentry *right) {
    stackentry *slot = appending.slot;
    if (appending.consumer != concat || right->next != slot || slot->type != stSTRING) return nullptr;
    command *store = concat->next;
    symbol *s = cached_symbol(store);
    if (!s) {
        // The same name as the push's, looked up the same way.
        s = appending.sym;
        cache_symbol(store, s);
    } else if (s != appending.sym) {
        return nullptr;
    }
    const char *pieces = slot->pointer ? slot->pointer : "";
    size_t pl = std::strlen(pieces);
    char *text = static_cast<char *>(s->pointer);
    size_t ll = text_length(s), grown = ll + pl + rl, need = grown + 1;
    if (!text || malloc_usable_size(text) < need) {
        // Grown by half again, so that appending in a loop copies the text
        // only now and then.
        size_t room = need + need / 2 + 16;
        char *bigger = static_cast<char *>(std::realloc(text, room));
        if (!bigger) {
            bigger = static_cast<char *>(my_malloc(room));
            if (text) std::memcpy(bigger, text, ll);
            my_free(text);
        }
        text = bigger;
        s->pointer = text;
    }
    std::memcpy(text + ll, pieces, pl);
    std::memcpy(text + ll + pl, r, rl);
    text[grown] = 0;
    s->measured = text;
    s->length = grown;
    stackhead = slot;
    appending.consumer = nullptr;
    return store->next;
}

command *quick_append(command *c) {
    stackentry *r = stackhead->next;
    if (r->type != stSTRING) return nullptr;
    const char *t = r->pointer ? r->pointer : "";
    return append_pending(c, t, std::strlen(t), r);
}

command *quick_string_compare(command *c) {
    stackentry *r = stackhead->next, *l = r->next;
    if (r->type != stSTRING || !l || l->type != stSTRING) return nullptr;
    const char *lt;
    if (lent.consumer == c && l == lent.slot) {
        lt = lent.text;
        lent.consumer = nullptr;
    } else {
        lt = l->pointer ? l->pointer : "";
    }
    int d = std::strcmp(lt, r->pointer ? r->pointer : "");
    bool v;
    switch (c->type) {
    case STREQ: v = d == 0; break;
    case STRNE: v = d != 0; break;
    case STRLT: v = d < 0; break;
    case STRLE: v = d <= 0; break;
    case STRGT: v = d > 0; break;
    default: v = d >= 0; break;
    }
    // The verdict goes into the left slot, whose buffer a number cannot own.
    my_free(l->pointer);
    l->pointer = nullptr;
    l->type = stNUMBER;
    l->value = v ? 1 : 0;
    stackhead = r;
    return c->next;
}
