// Number formatting for str$ and print ... using, and base conversion for
// hex$, bin$ and dec.
#pragma once

#include <cstddef>

// Formats x under a printf conversion ("%8.3f") or a picture ("#,###.##")
// into dest. Returns 1 when the format is valid and the text fits, 0
// otherwise (dest then holds no defined text). Never writes more than size
// bytes. sep may be null; with two characters it replaces "," and ".".
int myformat(char *dest, size_t size, double x, const char *format, const char *sep);

// x in base 2 or 16 as a my_malloc'd text ("ff", "-101").
char *dec2other(double x, int base);

// A base-2 or base-16 text as a number; reports an error and gives 0 for
// any other base or a bad digit.
double other2dec(const char *text, int base);
