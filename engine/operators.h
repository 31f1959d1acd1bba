// Helpers shared by the operator commands and the function library.
#pragma once

#include <climits>
#include <cmath>

// Where a number is used as an integer (counts, positions, logical and bit
// operands) it is truncated toward zero; anything outside the 32-bit range,
// infinities and NaN become INT_MIN.
inline int to_int32(double x) {
    double t = std::trunc(x);
    if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) return INT_MIN;
    return (int)t;
}
