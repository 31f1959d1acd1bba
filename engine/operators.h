// Helpers shared by the operator commands and the function library.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/function_codes.h"
#include "engine/stack.h"

// Where a number is used as an integer (counts, positions, logical and bit
// operands) it is truncated toward zero; anything outside the 32-bit range,
// infinities and NaN become INT_MIN. The conversion itself truncates, so
// only the range is checked (NaN fails both comparisons).
inline int to_int32(double x) {
    if (!(x > (double)INT_MIN - 1.0 && x < (double)INT_MAX + 1.0)) return INT_MIN;
    return (int)x;
}

// Whole part, toward zero, keeping the sign of zero (int(-0.5) is -0).
// Beyond 2^52 every double is whole already; NaN stays NaN.
inline double whole_part(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    return std::copysign((double)(int64_t)x, x);
}

// Functions from one or two numbers to a number; false for any other code.
inline bool numeric_function(int code, double x, double y, double *v) {
    switch (code) {
    case fSIN: *v = std::sin(x); return true;
    case fASIN: *v = std::asin(x); return true;
    case fCOS: *v = std::cos(x); return true;
    case fACOS: *v = std::acos(x); return true;
    case fTAN: *v = std::tan(x); return true;
    case fATAN: *v = std::atan(x); return true;
    case fATAN2: *v = std::atan2(x, y); return true;
    case fEXP: *v = std::exp(x); return true;
    case fLOG: *v = std::log(x); return true;
    case fLOG2: *v = std::log(x) / std::log(y); return true;
    case fSQRT: *v = std::sqrt(x); return true;
    case fSQR: *v = x * x; return true;
    case fINT: *v = whole_part(x); return true;
    case fFRAC: *v = x - whole_part(x); return true;
    case fABS: *v = std::fabs(x); return true;
    case fSIG: *v = x < 0 ? -1 : x > 0 ? 1 : 0; return true;
    case fMOD: *v = x - (double)to_int32(x / y) * y; return true;
    case fMIN: *v = x <= y ? x : y; return true;
    case fMAX: *v = x <= y ? y : x; return true;
    case fAND: *v = to_int32(x) & to_int32(y); return true;
    case fOR: *v = to_int32(x) | to_int32(y); return true;
    case fEOR: *v = to_int32(x) ^ to_int32(y); return true;
    default: return false;
    }
}

// FUNCTION with number arguments and a number result, computed in the
// first argument's slot: where popping the arguments and pushing the
// result would put it. False (nothing done) when that does not apply.
inline bool numeric_function_in_place(int code) {
    if (code < fINKEY || code > fMAX) return false;
    stackentry *top = stackhead->next;
    if (top->type != stNUMBER) return false;
    double v;
    // The two a loop uses most, without the switch.
    if (code == fMOD) {
        stackentry *first = top->next;
        if (first->type != stNUMBER) return false;
        double x = first->value, y = top->value;
        first->value = x - (double)to_int32(x / y) * y;
        stackhead = top;
        return true;
    }
    if (code == fINT) {
        top->value = whole_part(top->value);
        return true;
    }
    if (code <= 65) { // one argument
        if (!numeric_function(code, top->value, 0, &v)) return false;
        top->value = v;
        return true;
    }
    stackentry *first = top->next;
    if (!first || first->type != stNUMBER || !numeric_function(code, first->value, top->value, &v))
        return false;
    first->value = v;
    stackhead = top;
    return true;
}
