// myformat, dec2other and other2dec at their edges: exact texts, invalid
// formats, results that do not fit, and the bounds of the destination.
#include "base/format.h"
#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A null sep keeps the usual separators. Otherwise its first character groups the thousands and
// its second is the decimal point, so ".," turns 1,234.50 into 1.234,50.
struct FormatCase {
    double x;
    const char *format;
    const char *sep;
    const char *expected; // null: the format is invalid
};

// The text is read only after success; on failure the string is empty and callers must go by ok.
std::string run(double x, const char *format, const char *sep, int *ok) {
    std::vector<char> buf(STRING_SIZE);
    *ok = myformat(buf.data(), buf.size(), x, format, sep);
    return *ok ? std::string(buf.data()) : std::string();
}

// One conversion must make up the whole format, with a width in front of any precision: "%5.f" is
// valid and means no decimals, but "%.f" is not. The width covers sign and point, so -3.5 with
// "%08.3f" gives the eight characters "-003.500".
TEST(Myformat, Conversions) {
    const FormatCase cases[] = {
        {3.14159, "%5.2f", nullptr, " 3.14"},
        {3.14159, "%8.3f", nullptr, "   3.142"},
        {12345, "%+.2e", nullptr, "+1.23e+04"},
        {0.5, "%5g", nullptr, "  0.5"},
        {3.7, "%5.f", nullptr, "    4"},
        {-3.5, "%08.3f", nullptr, "-003.500"},
        {2, "% 5.1f", nullptr, "  2.0"},
        {2, "%-6.1f", nullptr, "2.0   "},
        {1e10, "%3.2G", nullptr, "1E+10"},
        {1.5, "%#5.0f", nullptr, "   2."},
        // A repeated flag ends the flags; the rest reads as the width.
        {7, "%008.2f", nullptr, "00007.00"},
        {3.14159, "%f", nullptr, nullptr},
        {3, "%d", nullptr, nullptr},
        {3, "x%5.2f", nullptr, nullptr},
        {3, "%5.2f%", nullptr, nullptr},
        {3, "%5.2", nullptr, nullptr},
        {3, "%", nullptr, nullptr},
        {3, "%.f", nullptr, nullptr},
        {3, "%5.2q", nullptr, nullptr},
        {3, "%5.-2f", nullptr, nullptr},
        {3, "%99999.2f", nullptr, nullptr}, // would not fit 10000 bytes
        {3, "%.20000f", nullptr, nullptr},
        {3, "%99999999999999999999.2f", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        int ok;
        std::string got = run(c.x, c.format, c.sep, &ok);
        if (c.expected) {
            EXPECT_EQ(ok, 1) << c.format;
            EXPECT_EQ(got, c.expected) << c.format;
        } else {
            EXPECT_EQ(ok, 0) << c.format << " gave '" << got << "'";
        }
    }
}

// The result is as long as the picture, with blanks in front. A number that does not fit yields
// the picture itself and still counts as success: 9.6 in "#" rounds to 10, which needs two places.
// A minus sign takes a place as well, so -0.5 fits "##.#" but not "#.#", while -0.004 in "#.##"
// rounds to zero and loses its sign. Only a malformed picture, such as one with two points,
// returns 0.
TEST(Myformat, Pictures) {
    const double inf = std::numeric_limits<double>::infinity();
    const FormatCase cases[] = {
        {1234.567, "#,###.##", nullptr, "1,234.57"},
        {-5, "###", nullptr, " -5"},
        {-123, "###", nullptr, "###"},
        {0.5, "##.##", nullptr, " 0.50"},
        {-0.004, "#.##", nullptr, "0.00"},
        {1234.5, "#,###.##", ".,", "1.234,50"},
        {0.25, ".##", nullptr, ".25"},
        {-0.25, ".##", nullptr, ".##"},
        {9.6, "#", nullptr, "#"},
        {9.4, "#", nullptr, "9"},
        {0, "###", nullptr, "  0"},
        {-0.5, "##.#", nullptr, "-0.5"},
        {-0.5, "#.#", nullptr, "#.#"},
        {12, "#,###", nullptr, "   12"},
        {1234567, "#,###,###", nullptr, "1,234,567"},
        {-1234, "##,###", nullptr, "-1,234"},
        {3, "##.", nullptr, " 3."},
        {1234.5, "#,###.##", ",", "1,234.50"}, // one separator: unchanged
        {inf, "###.#", nullptr, "###.#"},
        {std::nan(""), "##", nullptr, "##"},
        {1, "#.#.#", nullptr, nullptr},
        {1, "#.#,#", nullptr, nullptr},
        {1, "#a#", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        int ok;
        std::string got = run(c.x, c.format, c.sep, &ok);
        if (c.expected) {
            EXPECT_EQ(ok, 1) << c.format;
            EXPECT_EQ(got, c.expected) << c.x << " " << c.format;
        } else {
            EXPECT_EQ(ok, 0) << c.format;
        }
    }
}

// Nothing beyond `size` is ever written, whatever the format asks for.
TEST(Myformat, StaysInsideTheDestination) {
    // The filler makes a stray write visible: any byte past the stated size that is no longer 'Z'
    // was overwritten.
    std::vector<char> buf(64, 'Z');
    EXPECT_EQ(myformat(buf.data(), 5, 3.14159, "%8.3f", nullptr), 0);
    for (size_t i = 5; i < buf.size(); i++) ASSERT_EQ(buf[i], 'Z') << i;
    EXPECT_EQ(myformat(buf.data(), 8, 1.0, "########", nullptr), 0); // needs 9
    for (size_t i = 8; i < buf.size(); i++) ASSERT_EQ(buf[i], 'Z') << i;
    // Eight characters and the terminating NUL fill the nine bytes exactly.
    EXPECT_EQ(myformat(buf.data(), 9, 1.0, "########", nullptr), 1);
    EXPECT_STREQ(buf.data(), "       1");
    // With size 0 there is no room even for the NUL, so the call has to fail.
    EXPECT_EQ(myformat(buf.data(), 0, 1.0, "#", nullptr), 0);

    // The picture alone is as long as the first buffer, so the NUL is one byte too many; the
    // buffer with one more byte succeeds.
    std::string longpic(STRING_SIZE, '#');
    std::vector<char> big(STRING_SIZE);
    EXPECT_EQ(myformat(big.data(), big.size(), 5, longpic.c_str(), nullptr), 0);
    std::vector<char> bigger(STRING_SIZE + 1);
    ASSERT_EQ(myformat(bigger.data(), bigger.size(), 5, longpic.c_str(), nullptr), 1);
    EXPECT_EQ(std::string(bigger.data()), std::string(STRING_SIZE - 1, ' ') + "5");

    // A wide conversion is fine when the destination can take it.
    std::vector<char> wide(30000);
    // The limit comes from the destination and is not a fixed one: 20000 characters and the NUL
    // fit in 30000 bytes.
    ASSERT_EQ(myformat(wide.data(), wide.size(), 2.5, "%20000.1f", nullptr), 1);
    EXPECT_EQ(std::string(wide.data()).size(), 20000u);
}

// The fraction is cut off, not rounded, so 3.9 gives "3". The sign is kept even when nothing else
// is left, which is why -0.5 gives "-0". Infinity and NaN come back as words instead of digits.
TEST(BaseConversion, Dec2other) {
    struct {
        double x;
        int base;
        const char *expected;
    } cases[] = {
        {255, 16, "ff"},
        {-255, 16, "-ff"},
        {0, 16, "0"},
        {3.9, 16, "3"},
        {16, 16, "10"},
        {5, 2, "101"},
        {1, 2, "1"},
        {2, 2, "10"},
        {4294967295.0, 16, "ffffffff"},
        {9007199254740992.0, 16, "20000000000000"},
        {-0.5, 16, "-0"},
        {std::numeric_limits<double>::infinity(), 16, "inf"},
        {std::nan(""), 2, "nan"},
    };
    for (const auto &c : cases) {
        char *t = dec2other(c.x, c.base);
        EXPECT_STREQ(t, c.expected) << c.x;
        // The text belongs to the caller and is released with my_free.
        my_free(t);
    }
    char *t = dec2other(1e300, 2);
    // 1e300 lies between 2 to the power 996 and 2 to the power 997, hence 997 binary digits, far
    // more than any built-in integer type could hold.
    EXPECT_EQ(std::strlen(t), 997u);
    EXPECT_EQ(t[0], '1');
    my_free(t);
}

// Digits may be in either case, and an empty text counts as 0. Ten hexadecimal digits give 2 to
// the power 40 minus 1, so the result is not bound to 32 bits.
TEST(BaseConversion, Other2dec) {
    EXPECT_EQ(other2dec("FF", 16), 255);
    EXPECT_EQ(other2dec("ff", 16), 255);
    EXPECT_EQ(other2dec("101", 2), 5);
    EXPECT_EQ(other2dec("", 16), 0);
    EXPECT_EQ(other2dec("ffffffffff", 16), 1099511627775.0);

    struct {
        const char *text;
        int base;
        const char *message;
    } bad[] = {
        {"12", 10, "Cannot convert base-10 numbers"}, {"1g", 16, "Not a base-16 number: '1g'"},
        {"102", 2, "Not a base-2 number: '102'"},     {"-1", 16, "Not a base-16 number: '-1'"},
        {"0x1f", 16, "Not a base-16 number: '0x1f'"},
    };
    for (const auto &b : bad) {
        // Capturing has to start before the call, since the message goes to stderr while other2dec
        // runs.
        testing::internal::CaptureStderr();
        double v = other2dec(b.text, b.base);
        std::string err = testing::internal::GetCapturedStderr();
        // The value after an error is 0, the same as for a valid zero, so only the message tells
        // the two apart.
        EXPECT_EQ(v, 0) << b.text;
        // The message is searched for and not compared whole, which leaves room for other text
        // around it.
        EXPECT_NE(err.find(b.message), std::string::npos) << err;
    }
}

} // namespace
