// List row widths added up from characters and pairs: against a made-up
// font with kerning, a ligature and (optionally) a rule that looks at three
// characters, every sum must equal the width of the whole text.
#include "gui/widgets/lists_row_width.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The made-up font. Advances are 64ths of a pixel, as a real layout's are.
struct font {
    bool context = false; // "XYQ": the Q moves one pixel right
    int measured = 0;     // texts of three characters or more measured
    static double advance(char c) { return (c % 7 + 5) + (c % 3) / 64.0; }
    double width(std::string_view t) {
        if (t.size() > 2) measured++;
        double w = 0;
        for (size_t i = 0; i < t.size(); i++) {
            if (t.substr(i, 2) == "fi") { // one glyph
                w += 4.0 + (i + 2 < t.size() && t[i + 2] == 'x' ? 0.5 : 0.0);
                i++;
                continue;
            }
            w += advance(t[i]);
            if (i > 0 && t[i - 1] == 'A' && t[i] == 'V') w -= 1.25;
            if (i > 0 && t[i - 1] == 'T' && t[i] == 'o') w -= 0.5;
            if (context && i > 1 && t.substr(i - 2, 3) == "XYQ") w += 1;
        }
        return w;
    }
    bool joined(std::string_view t) { return t == "fi"; }
    row_width widths() {
        return row_width([this](std::string_view t) { return width(t); },
                         [this](std::string_view t) { return joined(t); });
    }
};

TEST(RowWidth, SumsEqualTheWholeText) {
    font f, truth;
    row_width w = f.widths();
    const char *texts[] = {"AV", "AVA", "Toy",    "To To AV",    "fix",      "fi",  "office fix", "a",
                           "Q",  "XYQ", "zz top", "~!@#$%^&*()", "AVAVAVAV", "T.o", "fifi fix"};
    for (int round = 0; round < 3; round++)
        for (const char *t : texts) EXPECT_EQ(w.advance(t), truth.width(t)) << t;
    for (int i = 1; i <= 10000; i++) {
        const std::string t = "row " + std::to_string(i);
        ASSERT_EQ(w.advance(t), truth.width(t)) << t;
    }
    EXPECT_TRUE(w.trusted());
    // Most rows are added up, not laid out: the first ones, every 64th and
    // those with a run of three characters not seen before are measured.
    EXPECT_LT(f.measured, 2000);
}

TEST(RowWidth, ARuleOverThreeCharactersStopsTheSums) {
    font f, truth;
    f.context = truth.context = true;
    row_width w = f.widths();
    for (int i = 0; i < 100; i++) EXPECT_EQ(w.advance("XY Q"), truth.width("XY Q"));
    EXPECT_TRUE(w.trusted());
    EXPECT_EQ(w.advance("aXYQ"), truth.width("aXYQ")); // a new run of three: measured
    EXPECT_FALSE(w.trusted());
    const int before = f.measured;
    for (const char *t : {"XYQ", "bXYQ", "row 1", "AVA"}) EXPECT_EQ(w.advance(t), truth.width(t)) << t;
    EXPECT_EQ(f.measured, before + 4); // every row measured from now on
}

TEST(RowWidth, PlainRows) {
    const struct {
        const char *text;
        bool plain;
    } cases[] = {{"row 1", true},      {"~", true},
                 {"", false},          {"ends in a blank ", false},
                 {"tab\there", false}, {"caf\xc3\xa9", false},
                 {"\x7f", false},      {" leading", true}};
    for (const auto &c : cases) EXPECT_EQ(row_width::plain(c.text), c.plain) << c.text;
}

} // namespace
