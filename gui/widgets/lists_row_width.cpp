/*
 * advance() adds up cached widths from single() and pair(), which fill their tables on first use
 * through the two callbacks. On the way it lets first_triple() note each run of three, and a new
 * run has the whole row measured and compared with the sum. A mismatch clears ok for good, and the
 * tables are then bypassed. Callers pass text that plain() accepts, since the table indexes assume
 * characters 0x20 to 0x7e.
 */
#include "gui/widgets/lists_row_width.h"

#include <cmath>
#include <limits>

namespace {
constexpr int FIRST = 0x20, CHARS = 0x7f - 0x20; // the printable characters
constexpr long CHECKED_FIRST = 32, CHECK_EVERY = 64;
constexpr double UNKNOWN = std::numeric_limits<double>::quiet_NaN();
} // namespace

row_width::row_width(std::function<double(std::string_view)> m, std::function<bool(std::string_view)> j)
    : measure(std::move(m)), joined(std::move(j)), singles(CHARS, UNKNOWN), pairs(CHARS * CHARS, UNKNOWN),
      triples((CHARS * CHARS * CHARS + 63) / 64, 0) {}

bool row_width::plain(std::string_view t) {
    if (t.empty() || t.back() == ' ') return false;
    for (char ch : t)
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7e) return false;
    return true;
}

double row_width::single(unsigned char c) {
    double &w = singles[c - FIRST];
    if (std::isnan(w)) {
        const char s[1] = {char(c)};
        w = measure(std::string_view(s, 1));
    }
    return w;
}

// What the pair adds beyond its two characters' own advances; infinite
// when the two become one glyph, whose advance may depend on what follows.
double row_width::pair(unsigned char a, unsigned char b) {
    // For "AB" the index is (65 - 32) * 95 + (66 - 32) = 3169.
    double &k = pairs[(a - FIRST) * CHARS + (b - FIRST)];
    if (std::isnan(k)) {
        const char s[2] = {char(a), char(b)};
        const std::string_view two(s, 2);
        k = joined(two) ? std::numeric_limits<double>::infinity() : measure(two) - single(a) - single(b);
    }
    return k;
}

bool row_width::first_triple(unsigned char a, unsigned char b, unsigned char c) {
    const long i = (long(a - FIRST) * CHARS + (b - FIRST)) * CHARS + (c - FIRST);
    std::uint64_t &word = triples[size_t(i / 64)];
    const std::uint64_t bit = std::uint64_t(1) << (i % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
}

double row_width::advance(std::string_view t) {
    if (!ok) return measure(t);
    // Advances are whole 64ths of a pixel, so the sum is exact.
    double sum = 0;
    // Counted from 0, rows 0 to 31 are checked, then 64, 128 and so on.
    bool check = rows < CHECKED_FIRST || rows % CHECK_EVERY == 0;
    rows++;
    for (size_t i = 0; i < t.size(); i++) {
        const auto c = static_cast<unsigned char>(t[i]);
        sum += single(c);
        if (i > 0) sum += pair(static_cast<unsigned char>(t[i - 1]), c);
        // Runs are marked even when a check is already due, so later rows repeating them can be
        // summed.
        if (i > 1 &&
            first_triple(static_cast<unsigned char>(t[i - 2]), static_cast<unsigned char>(t[i - 1]), c))
            check = true;
    }
    if (!check && !std::isinf(sum)) return sum;
    const double whole = measure(t);
    // An infinite sum only means that a pair joins, so it does not count as a mismatch.
    if (whole != sum && !std::isinf(sum)) ok = false;
    return whole;
}
