// Numeric and string arrays of up to ten dimensions.
#pragma once

#include <cstddef>

struct symbol;

constexpr int MAX_DIMENSIONS = 10;

// Dimensions are stored in reverse source order: bounds[0] belongs to the
// last index written in the program, so the last index varies fastest.
struct array {
    int bounds[MAX_DIMENSIONS] = {};  // element count per dimension (bound + 1)
    int dimensions = 0;               // 0 only for the dummy of an omitted parameter
    void *pointer = nullptr;          // double[total] or char*[total]
    char type = 'd';                  // 'd' numeric, 's' string
    size_t total = 0;                 // product of the used bounds
};

// Elements of a string array are owned texts; a null element reads as the
// empty string (a fresh array is all nulls, so big string arrays cost no
// allocation per element). Use array_string() to read one.

array *create_array(char type, int dimensions);   // null storage, bounds 0
void free_array(array *arr);                      // elements, storage, record

size_t ind_to_off(const array *arr, const int *indices);      // stored order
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
