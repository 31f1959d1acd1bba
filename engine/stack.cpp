// The value stack. Slots above `stackhead` are kept for reuse, so a running
// program reaches a steady state without allocating.
#include "engine/stack.h"

#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/symbols.h"

#include <cstdio>
#include <cstring>
#include <new>

// Keeps the stack as a linked chain in which `next` leads down to the root and `prev` up to slots
// kept for reuse. stackhead is the free slot above the top entry, so the top is stackhead->next. A
// push fills that slot and moves stackhead to `prev`; a pop moves it back and returns the entry,
// which still owns its text until a later push reuses the slot. Handlers rely on this to take a
// popped text over without copying it.
stackentry *stackroot = nullptr;
stackentry *stackhead = nullptr;

constexpr int MAX_STACK_SLOTS = 10000000;
static int stack_slots = 0;

void init_stack() {
    stackroot = new (my_malloc(sizeof(stackentry))) stackentry;
    stackroot->type = stROOT;
    stackhead = stackroot;
    // A push hands out the slot stackhead points to, here the root itself, so this marks it again
    // and puts the first free slot above it.
    push()->type = stROOT;
}

// Hands out the free slot after releasing what its last use left there. Only the types listed own
// their pointer; that of a stRETADDCALL entry, for one, is a command and must not be freed. The
// caller has to set the type, which is still the old one.
stackentry *push_slow() {
    stackentry *e = stackhead;
    switch (e->type) {
    case stSTRING:
    case stSTRINGARRAYREF:
    case stNUMBERARRAYREF:
    case stLABEL:
        if (e->pointer) {
            my_free(e->pointer);
            e->pointer = nullptr;
        }
        break;
    default: break;
    }
    if (!e->prev) {
        // Slots are never freed while the program runs, so runaway growth
        // (deep recursion inside long argument lists) stops here with a
        // message instead of eating the machine's memory.
        if (++stack_slots > MAX_STACK_SLOTS) {
            errorf(FATAL, "too many entries on the value stack (%d)", MAX_STACK_SLOTS);
        }
        stackentry *spare = new (my_malloc(sizeof(stackentry))) stackentry;
        spare->next = e;
        e->prev = spare;
    }
    stackhead = e->prev;
    return e;
}

void stackdesc(int type, char *buffer, int size) {
    // Indexed by the entry type's number, 0 to 12, so the order must follow the type constants.
    static const char *const names[] = {"a goto",
                                        "a string",
                                        "a reference to a string array",
                                        "a number",
                                        "a reference to a numeric array",
                                        "a label",
                                        "a return address for gosub",
                                        "a return address for a subroutine",
                                        "nothing",
                                        "the root of the stack",
                                        "anything",
                                        "a string or a number",
                                        "reference to a string or an array"};
    if (type >= 0 && type <= 12) std::snprintf(buffer, size, "%s", names[type]);
    else if (type == stSWITCH_STRING) std::snprintf(buffer, size, "string for switch");
    else if (type == stSWITCH_NUMBER) std::snprintf(buffer, size, "number for switch");
    else std::snprintf(buffer, size, "type %d", type);
}

stackentry *pop_slow(int expected) {
    if (stackhead == stackroot) error(FATAL, "Popped too much.");
    stackhead = stackhead->next;
    stackentry *e = stackhead;
    int t = e->type;
    if (t == expected || expected == stANY ||
        (expected == stSTRING_OR_NUMBER && (t == stSTRING || t == stNUMBER)) ||
        (expected == stSTRING_OR_NUMBER_ARRAYREF && (t == stSTRINGARRAYREF || t == stNUMBERARRAYREF)))
        return e;
    char want[100], found[100];
    stackdesc(expected, want, sizeof want);
    stackdesc(t, found, sizeof found);
    if (t == stROOT) {
        // Never hand out the root itself: keep it in place below the stack.
        stackhead = stackhead->prev;
    }
    if (expected == stSTRING || expected == stNUMBER || expected == stSTRING_OR_NUMBER) {
        errorf(ERR, "expected %s but found %s", want, found);
        // The push and the pop below leave the stack height unchanged: the caller gets a popped
        // entry, readable until the next push, just as after a normal pop.
        stackentry *placeholder = push();
        if (expected == stNUMBER) {
            placeholder->type = stNUMBER;
            placeholder->value = 0;
        } else {
            placeholder->type = stSTRING;
            placeholder->pointer = my_strdup("");
        }
        pop(stANY);
        return placeholder;
    }
    errorf(FATAL, "expected %s but found %s", want, found);
    return e;
}

void swap() {
    stackentry *a = stackhead->next;       // top
    stackentry *b = a ? a->next : nullptr; // below it
    if (!a || !b || a->type == stROOT || b->type == stROOT) {
        error(ERR, "Nothing to swap on stack !");
        return;
    }
    swap_top_two(a, b);
}

void duplicate() {
    // Read before the push, which moves stackhead away from this entry.
    double v = stackhead->next ? stackhead->next->value : 0;
    stackentry *e = push();
    e->type = stNUMBER;
    e->value = v;
}

// Counts the entries above the nearest stFREE marker, negated when one of them is not a number: 3
// and 4 give 2, 3 and "a" give -2. Without a marker the result is -1.
int count_args(bool skip_top) {
    int count = 0;
    bool numbers = true;
    stackentry *e = stackhead->next;
    if (skip_top && e) e = e->next;
    for (; e; e = e->next) {
        if (e->type == stFREE) return numbers ? count : -count;
        if (e->type != stNUMBER) numbers = false;
        count++;
    }
    return -1;
}

void push_number(double value) {
    stackentry *e = push();
    e->type = stNUMBER;
    e->value = value;
}

// Gets a buffer for n bytes and a NUL, taking over the old text of the slot the next push will
// fill if it is long enough. With "hello" there, n = 3 reuses it, while n = 6 allocates 7 bytes.
// The buffer is detached from the slot, so that push does not free it.
char *text_buffer(size_t n) {
    // A NUL-terminated text of at least n bytes has room for n + 1.
    stackentry *e = stackhead;
    if (e->type == stSTRING && e->pointer && strnlen(e->pointer, n) == n) {
        char *p = e->pointer;
        e->pointer = nullptr;
        return p;
    }
    return static_cast<char *>(my_malloc(n + 1));
}

lent_text lent;

// Ends a loan by giving the slot its own copy of the text, in the slot's old buffer where that is
// long enough. A null consumer means nothing is lent.
void settle_lent() {
    stackentry *e = lent.slot;
    size_t len = std::strlen(lent.text);
    char *copy;
    if (e->pointer && strnlen(e->pointer, len) == len) {
        copy = e->pointer;
    } else {
        my_free(e->pointer);
        copy = static_cast<char *>(my_malloc(len + 1));
    }
    std::memcpy(copy, lent.text, len + 1);
    e->pointer = copy;
    lent.consumer = nullptr;
}

pending_append appending;

// Completes a postponed append: the slot holds just the pieces, and the variable's text is put
// before them. With "ab" in the variable and "cd" in the slot, the slot ends as "abcd". The
// variable must still hold its old text here.
void settle_append() {
    stackentry *e = appending.slot;
    symbol *s = appending.sym;
    appending.consumer = nullptr;
    size_t vl = text_length(s);
    // With an empty variable the pieces are already the whole result.
    if (!vl) return;
    const char *pieces = e->pointer ? e->pointer : "";
    size_t pl = std::strlen(pieces);
    char *text = static_cast<char *>(my_malloc(vl + pl + 1));
    std::memcpy(text, s->pointer, vl);
    std::memcpy(text + vl, pieces, pl + 1);
    my_free(e->pointer);
    e->pointer = text;
}

void push_string_copy(const char *text) {
    // The length is known here, so the copy is one memmove.
    if (!text) text = "";
    size_t len = std::strlen(text);
    char *copy = text_buffer(len);
    // The source may lie inside the reused buffer, as with a text just popped from this slot,
    // hence memmove. Copying comes before the push, which could free the source.
    std::memmove(copy, text, len + 1);
    stackentry *e = push();
    e->type = stSTRING;
    e->pointer = copy;
}

// Takes ownership of `text`: a later push may free it or a variable may take it over, so the
// caller must not use or free it afterwards.
void push_string_owned(char *text) {
    stackentry *e = push();
    e->type = stSTRING;
    e->pointer = text ? text : my_strdup("");
}

// Handlers.

void pushdbl(command *cmd) {
    stackentry *e = push();
    e->type = stNUMBER;
    e->value = *static_cast<double *>(cmd->pointer);
}

void pushstr(command *cmd) { push_string_copy(static_cast<const char *>(cmd->pointer)); }

static symbol *numeric_symbol(command *cmd) {
    // The lookup by name is needed only while the command has no cached symbol; later runs use the
    // one stored below.
    symbol *s = cached_symbol(cmd);
    if (!s) {
        s = get_command_sym(cmd, syNUMBER, 3);
        cache_symbol(cmd, s);
    }
    return s;
}

void pushdblsym(command *cmd) {
    if (!cmd->name) error(WARNING, "invalid pushdblsym");
    symbol *s = numeric_symbol(cmd);
    stackentry *e = push();
    e->type = stNUMBER;
    e->value = s ? s->value : 0;
}

void popdblsym(command *cmd) {
    stackentry *e = pop(stNUMBER);
    symbol *s = numeric_symbol(cmd);
    if (s) s->value = e->value;
}

static symbol *string_symbol(command *cmd) {
    symbol *s = cached_symbol(cmd);
    if (!s) {
        s = get_command_sym(cmd, sySTRING, 3);
        cache_symbol(cmd, s);
    }
    return s;
}

void pushstrsym(command *cmd) {
    lent.consumer = nullptr; // this push is a copy: nothing lent is pending
    symbol *s = string_symbol(cmd);
    push_string_copy(s ? static_cast<const char *>(s->pointer) : "");
}

void popstrsym(command *cmd) {
    stackentry *e = pop(stSTRING);
    // Without a name the text is dropped: it stays in the popped slot for a later push to free or
    // reuse.
    if (!cmd->name) return;
    symbol *s = string_symbol(cmd);
    if (!s) return;
    // The popped entry owns its text: the variable takes it over.
    char *text = e->pointer ? e->pointer : my_strdup("");
    e->pointer = nullptr;
    my_free(s->pointer);
    s->pointer = text;
    s->measured = nullptr;
}

void pushstrptr(command *cmd) {
    symbol *s = string_symbol(cmd);
    stackentry *e = push();
    e->type = stSTRING;
    e->pointer = nullptr; // found again when used (referenced_text)
    e->owner = s;
    // -1 refers to the variable itself; zero or more would be an element's index in its array.
    e->value = -1;
}

// Finds the text at the time of use, because an assignment may have replaced the variable's buffer
// since the reference was pushed. An element index is checked against the array's present size:
// with a total of 12, 11 is accepted and 12 gives null. A missing text is created empty, and the
// result still belongs to the variable or array.
char *referenced_text(const stackentry *e) {
    symbol *s = e->owner;
    if (!s) return nullptr;
    if (e->value >= 0) {
        array *arr = static_cast<array *>(s->pointer);
        if (!arr || arr->type != 's' || !arr->pointer || e->value >= (double)arr->total) return nullptr;
        char **slot = &array_strings(arr)[(size_t)e->value];
        if (!*slot) *slot = my_strdup("");
        return *slot;
    }
    if (!s->pointer) s->pointer = my_strdup("");
    return static_cast<char *>(s->pointer);
}

void popcommand(command *) { pop(stANY); }

// Pushes the marker that goes below a call's arguments; count_args and quick_call look for it to
// find where they begin.
void pushfree(command *) {
    stackentry *e = push();
    e->type = stFREE;
}
