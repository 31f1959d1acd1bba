// The value stack: one doubly linked list of typed entries whose popped
// slots are recycled by the next push.
#pragma once

#include <cstddef>

struct command;
struct symbol;

enum stack_type {
    stGOTO = 0,
    stSTRING = 1,
    stSTRINGARRAYREF = 2,
    stNUMBER = 3,
    stNUMBERARRAYREF = 4,
    stLABEL = 5,
    stRETADD = 6,
    stRETADDCALL = 7,
    stFREE = 8,
    stROOT = 9,
    stANY = 10,
    stSTRING_OR_NUMBER = 11,
    stSTRING_OR_NUMBER_ARRAYREF = 12,
    stSWITCH_MARK = 13,
    stSWITCH_STRING = 14,
    stSWITCH_NUMBER = 15,
};

struct stackentry {
    int type = stFREE;
    stackentry *prev = nullptr; // towards the free slots
    stackentry *next = nullptr; // towards the root
    char *pointer = nullptr;    // string, name, label name, or command address
    double value = 0;
    // Pushed by PUSHSTRPTR or DOARRAY mode 4 (with a null `pointer`): the
    // variable, or the string array with the element's offset in `value`
    // (-1 for a variable), whose own text the in-place string commands
    // change (see referenced_text).
    symbol *owner = nullptr;
};

// The own text of the variable or element an entry with an `owner` stands
// for, found as it is now: a subroutine called after the push may have
// assigned to the variable or moved the array's elements, so the entry
// keeps no pointer to the text. Null when there is none (element gone).
char *referenced_text(const stackentry *e);

extern stackentry *stackroot;
extern stackentry *stackhead; // spare slot directly above the top entry

void init_stack();
stackentry *push_slow();
stackentry *pop_slow(int expected);

// Fast paths, inline: a slot that owns no text and has a spare above it is
// reused directly; anything else goes through the full routine.
// push_here is push, always inlined: for the quick call, where the
// compiler would otherwise call it.
__attribute__((always_inline)) inline stackentry *push_here() {
    stackentry *e = stackhead;
    if (__builtin_expect(e->prev && (e->pointer == nullptr || e->type == stNUMBER || e->type == stFREE), 1)) {
        stackhead = e->prev;
        return e;
    }
    return push_slow();
}
inline stackentry *push() { return push_here(); }

inline stackentry *pop(int expected) {
    stackentry *e = stackhead->next;
    // The root has no entry below it, so `e` is null there.
    if (e && (e->type == expected ||
              (expected == stSTRING_OR_NUMBER && (e->type == stNUMBER || e->type == stSTRING)) ||
              (expected == stANY && e->type != stROOT))) {
        stackhead = e;
        return e;
    }
    return pop_slow(expected);
}
void swap();
// Relinks the top entry `a` below the entry under it (`b`, not null):
// the unchecked core of swap().
inline void swap_top_two(stackentry *a, stackentry *b) {
    stackentry *below = b->next;
    stackhead->next = b;
    b->prev = stackhead;
    b->next = a;
    a->prev = b;
    a->next = below;
    if (below) below->prev = a;
}
void duplicate();
void stackdesc(int type, char *buffer, int size);
int count_args(bool skip_top);

// A buffer of at least n + 1 bytes for a text about to be pushed: the one
// the spare slot still owns when it is long enough (the push would free
// it), else a new one. It may be the text of an operand just popped, so
// fill it with memmove.
char *text_buffer(size_t n);

// A string variable's text lent to the stack instead of copied: the
// PUSHSTRSYM quick form pushes `slot` without filling it when the only
// reader of that entry is `consumer`, a few plain numeric commands on. The
// slot keeps whatever buffer it had (as a spare, not its value). Only the
// consumer's quick form reads `text`; before any plain handler reads the
// slot, settle_lent() copies the text in.
struct lent_text {
    stackentry *slot = nullptr;
    const char *text = nullptr;
    symbol *sym = nullptr;
    command *consumer = nullptr;
};
extern lent_text lent;
void settle_lent();

// `v$ = v$ + a$ + ...`, the pieces joined from left to right and stored in
// v$: the PUSHSTRSYM quick form of v$ pushes `slot` with an empty text
// instead of a copy of v$, the CONCATs on the way join only the pieces in
// it, and the last one, `consumer` (right before the store), appends them
// to the variable in its own buffer. Nothing between the push and the
// consumer can change a variable, jump or call (see append_end). Before
// the consumer's plain handler runs, settle_append() puts v$'s text in
// front of the pieces.
struct pending_append {
    stackentry *slot = nullptr;
    symbol *sym = nullptr;
    command *consumer = nullptr;
};
extern pending_append appending;
void settle_append();

// Convenience pushes used all over the engine.
void push_number(double value);
void push_string_copy(const char *text); // pushes a copy
void push_string_owned(char *text);      // takes ownership (my_malloc'd)

// The stack's command handlers are declared in engine/handlers.h.
