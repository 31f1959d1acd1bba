// Arrays: dim (create and enlarge), element access and the queries
// arraydim/arraysize.
#include "engine/arrays.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/diagnostics.h"
#include "engine/calls.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"
#include "engine/symbols.h"

// No array may hold more elements than an index can address; anything
// beyond is a mistake in the program, not a memory problem.
static const uint64_t MAX_ELEMENTS = 2147483647u;

// Element storage is zero-filled by calloc: 0.0 for numbers, null (empty)
// for strings, and pages of a big array are only touched when written.
static void *alloc_elements(size_t count, size_t size) {
    // Null is the normal result for no elements, so a caller has to look at the count as well to
    // recognise a failure.
    if (count == 0) return nullptr;
    void *p = calloc(count, size);
    if (!p) errorf(FATAL, "Can't malloc %zu bytes of memory", count * size);
    return p;
}

array *create_array(char type, int dimensions) {
    array *arr = new (my_malloc(sizeof(array))) array();
    arr->type = type;
    arr->dimensions = dimensions;
    return arr;
}

static void free_elements(array *arr) {
    // String elements are separate heap blocks owned by the array and are freed first; null ones
    // do no harm. The record itself stays usable, which string_array_reset_1d() needs.
    if (arr->type == 's' && arr->pointer) {
        char **s = array_strings(arr);
        for (size_t i = 0; i < arr->total; i++) my_free(s[i]);
    }
    free(arr->pointer);
    arr->pointer = nullptr;
    arr->total = 0;
}

void free_array(array *arr) {
    if (!arr) return;
    free_elements(arr);
    my_free(arr);
}

// Stored index 0 varies fastest: with bounds {3, 4} the indices {2, 1} give 2 + 1*3 = 5. Indices
// are expected in stored order, the last written one first, and aren't range-checked here.
size_t ind_to_off(const array *arr, const int *indices) {
    size_t off = 0, mult = 1;
    for (int k = 0; k < arr->dimensions; k++) {
        off += (size_t)indices[k] * mult;
        mult *= (size_t)arr->bounds[k];
    }
    return off;
}

// Inverse of ind_to_off(), working down from the largest step. For bounds {3, 4} and offset 5 the
// step is 3, which gives 1 for the second index and leaves 2 for the first. Bounds before the last
// one must not be zero, as they are divisors.
void off_to_ind(const array *arr, size_t offset, int *indices) {
    size_t mult = 1;
    for (int k = 0; k < arr->dimensions - 1; k++) mult *= (size_t)arr->bounds[k];
    for (int k = arr->dimensions - 1; k >= 0; k--) {
        indices[k] = (int)(offset / mult);
        offset %= mult;
        if (k > 0) mult /= (size_t)arr->bounds[k - 1];
    }
}

// A null element stands for the empty string. The text still belongs to the array, so it has to be
// copied if the element may change.
const char *array_string(const array *arr, size_t offset) {
    const char *s = ((char *const *)arr->pointer)[offset];
    return s ? s : "";
}

// Takes ownership of `text`, which must be a heap block and not the element's present text, since
// that is freed first.
void array_set_string(array *arr, size_t offset, char *text) {
    char **s = array_strings(arr);
    my_free(s[offset]);
    s[offset] = text;
}

// Replaces the contents but keeps the record at its address, so a symbol pointing to it stays
// valid.
void string_array_reset_1d(array *arr, int count) {
    if (count < 0) count = 0;
    free_elements(arr);
    arr->type = 's';
    arr->dimensions = 1;
    for (int k = 0; k < MAX_DIMENSIONS; k++) arr->bounds[k] = 0;
    arr->bounds[0] = count;
    arr->pointer = alloc_elements((size_t)count, sizeof(char *));
    arr->total = arr->pointer ? (size_t)count : 0;
}

array *create_string_array_1d(const char *name, int count) {
    symbol *s = get_sym(name, syARRAY, 3);
    if (!s) return nullptr;
    if (!s->pointer) s->pointer = create_array('s', 1);
    array *arr = (array *)s->pointer;
    string_array_reset_1d(arr, count);
    return arr;
}

// Index count of an array command: open (-1) until its first run.
static bool index_count(command *cmd, bool skip_top) {
    // The count is taken from the stack once and kept in the command for later runs. skip_top
    // leaves out the value to be assigned, which lies above the indices.
    if (cmd->tag >= 0) return true;
    int n = count_args(skip_top);
    if (n < 0) {
        error(ERR, "only numerical indices allowed for arrays");
        return false;
    }
    cmd->tag = n;
    return true;
}

void dim(command *cmd) {
    if (!index_count(cmd, false)) return;
    int n = cmd->tag;
    bool local = cmd->tag2 == 'd' || cmd->tag2 == 's';
    char type = (cmd->tag2 == 's' || cmd->tag2 == 'S') ? 's' : 'd';
    const char *name = cmd->name ? cmd->name : "";

    symbol *sym = get_sym(name, syARRAY, local ? 2 : 3);
    if (find_label(name, smSUB | smLINK)) {
        errorf(ERR, "array '%s()' conflicts with user subroutine", strip(name));
        return;
    }
    if (n > MAX_DIMENSIONS) {
        error(ERR, "more than 10 indices");
        return;
    }
    array *old = (array *)sym->pointer;
    if (old && old->dimensions != n) {
        errorf(ERR, "cannot change dimension of '%s()' from %d to %d", strip(name), old->dimensions, n);
        return;
    }

    // Indices come off the stack last first, which is the stored order.
    int counts[MAX_DIMENSIONS] = {};
    // Kept as a double beside the integer counts, so the error message can name sizes far beyond
    // the integer range.
    double elements = 1;
    bool too_large = false;
    for (int k = 0; k < n; k++) {
        double v = pop(stNUMBER)->value;
        // A positive bound beyond the int range is too large, not negative.
        int64_t c = v >= (double)MAX_ELEMENTS ? (int64_t)MAX_ELEMENTS : (int64_t)trunc_int(v) + 1;
        // dim a(10) allows indices 0 to 10, so `c` is 11; a bound of 0 gives 1 and is refused. n -
        // k turns the stored position back into the written one.
        if (c <= 1) {
            errorf(ERR, "array index %d is less or equal zero", n - k);
            return;
        }
        // A bound beyond the int range is not clamped into a smaller array.
        if (v >= (double)MAX_ELEMENTS) {
            too_large = true;
            c = (int64_t)MAX_ELEMENTS;
            elements *= v + 1;
        } else {
            elements *= (double)c;
        }
        counts[k] = (int)c;
    }
    pop(stFREE);

    // Each bound takes the larger of old and new: bounds 11 and 6 with a request for 6 and 21
    // become 11 and 21.
    bool grows = !old;
    for (int k = 0; k < n; k++) {
        if (old && old->bounds[k] >= counts[k]) counts[k] = old->bounds[k];
        else grows = true;
    }
    if (!grows) return; // dim never shrinks and never clears

    uint64_t total = n > 0 ? 1 : 0;
    for (int k = 0; k < n && !too_large; k++) {
        // Testing after every factor keeps the product below 2^62, so it can't wrap around before
        // the limit is noticed.
        total *= (uint64_t)counts[k];
        if (total > MAX_ELEMENTS) too_large = true;
    }
    if (too_large) {
        // Report the size the program asked for (old bounds included).
        double asked = 1;
        for (int k = 0; k < n; k++) asked *= (double)counts[k];
        if (elements > asked) asked = elements;
        errorf(ERR,
               asked < 1e18 ? "array '%s()' is too large (%.0f elements)"
                            : "array '%s()' is too large (%g elements)",
               strip(name), asked);
        return;
    }

    array *arr = create_array(old ? old->type : type, n);
    for (int k = 0; k < n; k++) arr->bounds[k] = counts[k];
    arr->pointer = alloc_elements((size_t)total, arr->type == 's' ? sizeof(char *) : sizeof(double));
    if (!arr->pointer && total) {
        my_free(arr);
        return;
    }
    arr->total = (size_t)total;

    if (old && old->pointer) {
        // Walk the old elements with an odometer over the stored indices
        // and move each to the element with the same indices.
        int idx[MAX_DIMENSIONS] = {};
        // Steps of the new layout. Growing bounds {2, 3} to {4, 3} moves old offset 3, indices {1,
        // 1}, to 1 + 1*4 = 5.
        size_t newmult[MAX_DIMENSIONS];
        size_t m = 1;
        for (int k = 0; k < n; k++) {
            newmult[k] = m;
            m *= (size_t)arr->bounds[k];
        }
        for (size_t off = 0; off < old->total; off++) {
            size_t noff = 0;
            for (int k = 0; k < n; k++) noff += (size_t)idx[k] * newmult[k];
            if (arr->type == 's') {
                // The text moves without being copied; clearing the old slot keeps free_array(old)
                // from freeing it.
                array_strings(arr)[noff] = array_strings(old)[off];
                array_strings(old)[off] = nullptr;
            } else {
                array_numbers(arr)[noff] = array_numbers(old)[off];
            }
            for (int k = 0; k < n; k++) {
                if (++idx[k] < old->bounds[k]) break;
                idx[k] = 0;
            }
        }
    }
    free_array(old);
    // Commands cache the symbol, not the array, so they reach the enlarged one through this
    // pointer.
    sym->pointer = arr;
}

// tag2 selects the access: 0 and 1 read and assign a number, 2 and 3 a string, and 4 pushes a
// reference to an element's text. numeric_element() gets the first try, and the rest is the
// general path. Only an array that was found is cached, so a failed lookup is repeated on the next
// run.
void doarray(command *cmd) {
    if (numeric_element(cmd)) return;
    const char *name = cmd->name ? cmd->name : "";
    symbol *sym = cached_symbol(cmd);
    if (!sym) {
        sym = get_command_sym(cmd, syARRAY, 0);
        name = cmd->name ? cmd->name : "";
        if (!sym || !sym->pointer) {
            errorf(ERR, "'%s()' is neither array nor subroutine", strip(name));
            return;
        }
        cache_symbol(cmd, sym);
    }
    int mode = cmd->tag2;
    bool assign = mode == 1 || mode == 3;
    if (!index_count(cmd, assign)) return;
    int n = cmd->tag;

    // a() without indices is a reference to the whole array.
    if (n == 0 && !assign) {
        pop(stFREE);
        stackentry *e = push();
        e->type = mode == 0 ? stNUMBERARRAYREF : stSTRINGARRAYREF;
        e->pointer = my_strdup(name);
        return;
    }
    array *arr = (array *)sym->pointer;
    if (arr->dimensions == 0) {
        errorf(ERR, "array parameter '%s()' has not been supplied", strip(name));
        return;
    }
    if (n != arr->dimensions) {
        errorf(ERR, "%d indices supplied, %d expected for '%s()'", n, arr->dimensions, strip(name));
        return;
    }

    double number = 0;
    char *text = nullptr; // taken over from the popped entry
    // The value lies above the indices and has to come off first. A string is detached from its
    // stack entry, so from here on it must be stored or freed, also when an index is wrong.
    if (mode == 1) {
        number = pop(stNUMBER)->value;
    } else if (mode == 3) {
        stackentry *e = pop(stSTRING);
        text = e->pointer;
        e->pointer = nullptr;
    }

    size_t off = 0, mult = 1;
    // Same order and formula as ind_to_off(). Each index is tested on its own, because a wrong one
    // could still give an offset inside the array: with bounds {3, 4}, the indices {3, 0} would
    // hit element {0, 1}.
    for (int k = 0; k < n; k++) {
        int i = trunc_int(pop(stNUMBER)->value);
        if (i < 0 || i >= arr->bounds[k]) {
            errorf(ERR, "index %d (=%d) out of range", n - k, i);
            my_free(text);
            return;
        }
        off += (size_t)i * mult;
        mult *= (size_t)arr->bounds[k];
    }
    pop(stFREE);

    bool strings = arr->type == 's';
    switch (mode) {
    // A type mismatch isn't an error: a number read from a string array is 0, a string read from a
    // numeric one is empty, and a mismatched assignment is dropped.
    case 0: push_number(strings ? 0.0 : array_numbers(arr)[off]); break;
    case 1:
        if (!strings) array_numbers(arr)[off] = number;
        break;
    case 2: push_string_copy(strings ? array_string(arr, off) : ""); break;
    case 3:
        if (strings) array_set_string(arr, off, text ? text : my_strdup(""));
        else my_free(text);
        break;
    case 4: {
        // The in-place string commands work on the element's own text,
        // found again when used (referenced_text).
        stackentry *e = push();
        e->type = stSTRING;
        e->pointer = nullptr;
        e->owner = strings ? sym : nullptr;
        // Offsets stay below 2^31, so a double holds them exactly.
        e->value = (double)off;
        break;
    }
    default: break;
    }
}

void query_array(command *cmd) {
    int n = 0;
    if (cmd->type == ARRAYSIZE) n = trunc_int(pop(stNUMBER)->value);
    stackentry *ref = pop(stSTRING_OR_NUMBER_ARRAYREF);
    symbol *sym = cached_symbol(cmd);
    if (!sym) {
        const char *name = ref->pointer ? ref->pointer : "";
        sym = get_sym(name, syARRAY, 0);
        if (!sym || !sym->pointer) {
            errorf(ERR, "array '%s()' is not defined", strip(name));
            return;
        }
        cache_symbol(cmd, sym);
    }
    array *arr = (array *)sym->pointer;
    if (cmd->type == ARRAYSIZE) {
        if (n < 1 || n > arr->dimensions) {
            errorf(ERR, "only indices between 1 and %d allowed", arr->dimensions);
            return;
        }
        // Bounds are stored last index first and one larger than written: after dim a(10,20) they
        // are {21, 11}, and dimension 1 gives bounds[1] - 1 = 10.
        push_number(arr->bounds[arr->dimensions - n] - 1);
    } else {
        push_number(arr->dimensions);
    }
}
