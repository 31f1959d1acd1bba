// Numeric and string arrays of up to ten dimensions.
#pragma once

#include "engine/command.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cstddef>

struct symbol;

constexpr int MAX_DIMENSIONS = 10;

// Dimensions are stored in reverse source order: bounds[0] belongs to the
// last index written in the program, so the last index varies fastest.
struct array {
    int bounds[MAX_DIMENSIONS] = {}; // element count per dimension (bound + 1)
    int dimensions = 0;              // 0 only for the dummy of an omitted parameter
    void *pointer = nullptr;         // double[total] or char*[total]
    char type = 'd';                 // 'd' numeric, 's' string
    size_t total = 0;                // product of the used bounds
};

// Elements of a string array are owned texts; a null element reads as the
// empty string (a fresh array is all nulls, so big string arrays cost no
// allocation per element). Use array_string() to read one.

array *create_array(char type, int dimensions); // null storage, bounds 0
void free_array(array *arr);                    // elements, storage, record

size_t ind_to_off(const array *arr, const int *indices); // stored order
void off_to_ind(const array *arr, size_t offset, int *indices);

inline double *array_numbers(array *arr) { return (double *)arr->pointer; }
inline char **array_strings(array *arr) { return (char **)arr->pointer; }
// Element text of a string array, never null.
const char *array_string(const array *arr, size_t offset);
// Replaces element `offset` of a string array with `text` (taken over; a
// null text makes the element empty).
void array_set_string(array *arr, size_t offset, char *text);

// For token/split: drops every element and makes `arr` (a string array of
// at most one dimension) a one-dimensional array of `count` empty elements.
void string_array_reset_1d(array *arr, int count);

// Creates (or replaces the contents of) the global string array `name`
// (qualified, e.g. "main.docu$") with one dimension of `count` empty
// elements; returns its record. Used for the documentation array.
array *create_string_array_1d(const char *name, int count);

// Reading or setting an element of a numeric array, resolved before, with
// number indices in range: nothing to report, so the entries are used in
// place. False when any of that does not hold.
inline bool numeric_element(command *cmd) {
    symbol *sym = cached_symbol(cmd);
    int n = cmd->tag, mode = cmd->tag2;
    if (!sym || n <= 0 || (mode != 0 && mode != 1)) return false;
    array *arr = (array *)sym->pointer;
    if (!arr || arr->type != 'd' || arr->dimensions != n) return false;
    stackentry *e = stackhead->next;
    double number = 0;
    if (mode == 1) {
        if (e->type != stNUMBER) return false;
        number = e->value;
        e = e->next;
    }
    size_t off = 0, mult = 1;
    for (int k = 0; k < n; k++, e = e->next) {
        if (!e || e->type != stNUMBER) return false;
        double v = e->value;
        if (!(v >= 0 && v < (double)arr->bounds[k])) return false;
        off += (size_t)v * mult;
        mult *= (size_t)arr->bounds[k];
    }
    if (!e || e->type != stFREE) return false;
    // Everything down to the marker is popped; a read pushes into its slot.
    if (mode == 1) {
        array_numbers(arr)[off] = number;
        stackhead = e;
    } else {
        e->type = stNUMBER;
        e->value = array_numbers(arr)[off];
        stackhead = e->prev;
    }
    return true;
}
