// The width of a list row of printable ASCII, added up from the advances of
// its characters and of the pairs of characters in it (kerning), each
// measured once with the real text layout. A row with a pair that the
// font joins into fewer glyphs (a ligature) is always measured whole; so
// are a row with a run of three characters not seen before, the first rows
// and every 64th row, and after one difference every row.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class row_width {
public:
    // `measure` lays a text out and gives its advance; `joined` tells
    // whether a text of two characters is laid out as fewer glyphs.
    row_width(std::function<double(std::string_view)> measure, std::function<bool(std::string_view)> joined);

    // Printable ASCII, not empty and not ending in a blank.
    static bool plain(std::string_view text);

    // The advance of a plain text.
    double advance(std::string_view text);

    // False once a sum differed from the measured advance.
    bool trusted() const { return ok; }

private:
    double single(unsigned char c);
    double pair(unsigned char a, unsigned char b);
    bool first_triple(unsigned char a, unsigned char b, unsigned char c);

    std::function<double(std::string_view)> measure;
    std::function<bool(std::string_view)> joined;
    std::vector<double> singles, pairs; // NaN: not measured yet; a pair that joins: infinity
    std::vector<std::uint64_t> triples; // bit set: seen in a row
    long rows = 0;
    bool ok = true;
};
