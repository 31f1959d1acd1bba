// Console internals: colour names, integer truncation, and the number
// texts of print written to a file stream.
#include "console/console.h"
#include "console/screen.h"
#include "console/streams.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

// A name matches by its first three letters or in full, in any case: "Blu" and "blue" both give 3,
// while "rd", "bluee" and the empty string give -1.
TEST(ConsoleColours, NamesAnyCaseAndShortForms) {
    struct {
        const char *name;
        int zc;
        const char *lowered;
    } cases[] = {
        {"RED", 2, "red"}, {"Blu", 3, "blu"},         {"blue", 3, "blue"}, {"WHITE", 1, "white"},
        {"bla", 0, "bla"}, {"Magenta", 7, "magenta"}, {"cya", 6, "cya"},   {"gre", 4, "gre"},
        {"yel", 5, "yel"}, {"rd", -1, "rd"},          {"", -1, ""},        {"bluee", -1, "bluee"},
    };
    for (auto &c : cases) {
        // name2zc lowers the letters in the buffer it is given, so each name is copied into a
        // writable string first; a string literal must not be passed.
        std::string text = c.name;
        EXPECT_EQ(name2zc(text.data()), c.zc) << c.name;
        EXPECT_EQ(text, c.lowered) << "converted in place";
    }
    // Two results stay valid together; anything outside 0..7 is "***".
    const char *a = zc2short(2), *b = zc2short(7);
    EXPECT_STREQ(a, "Red");
    EXPECT_STREQ(b, "Mag");
    EXPECT_STREQ(zc2short(8), "***");
    EXPECT_STREQ(zc2short(-1), "***");
    // The mapping between the two colour numberings must lose nothing: going there and back has to
    // return each of the eight colours unchanged.
    for (int zc = 0; zc < 8; zc++) EXPECT_EQ(oc2zc(zc2oc(zc)), zc);
}

// Fractions are cut toward zero, values beyond the int range stop at its nearest end, and NaN
// gives 0. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int
// literal.
TEST(ConsoleStreams, TruncationSaturates) {
    EXPECT_EQ(to_int(2.9), 2);
    EXPECT_EQ(to_int(-2.9), -2);
    EXPECT_EQ(to_int(1e300), 2147483647);
    EXPECT_EQ(to_int(-1e300), -2147483647 - 1);
    EXPECT_EQ(to_int(NAN), 0);
}

// Prints each number with PRINT 'd' into a file stream, as the program
// would, and compares with the "%ld" / "%g" rule.
TEST(ConsolePrint, NumberTexts) {
    init_stack();
    init_streams();
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // The temporary file is put straight into slot 1 of the stream table, and its mode has to be
    // set along with it.
    streams[1] = f;
    stream_modes[1] = smWRITE;
    switch_stream(-1);
    command number, newline;
    number.type = newline.type = PRINT;
    number.tag2 = 'd';
    newline.tag2 = 'n';
    double values[] = {0,          -0.0,          1,         -1,         7,          10,
                       99,         100,           123456789, -123456789, 2147483646, -2147483647,
                       2147483647, -2147483648.0, 1e10,      0.5,        -2.5,       1e-7,
                       1.0 / 3,    3e38,          INFINITY,  NAN};
    std::string expected;
    for (double x : values) {
        push_number(x);
        print(&number);
        push_number(x); // a second number gets one blank in front
        print(&number);
        print(&newline);
        char one[64];
        // The bounds are strict, so 2147483646 prints as an integer but 2147483647 becomes
        // 2.14748e+09. They are also tested before the cast to long, which is undefined for
        // infinity and NaN. -0.0 passes all three tests and prints as "0".
        if (x > -2147483648.0 && x < 2147483647.0 && x == (double)(long)x)
            std::snprintf(one, sizeof one, "%ld", (long)x);
        else std::snprintf(one, sizeof one, "%g", x);
        expected += std::string(one) + " " + one + "\n";
    }
    // Pending output has to be in the file before it is read back through the same FILE, and C
    // wants a repositioning call such as rewind between writing and reading.
    flush_files();
    std::rewind(f);
    std::string got;
    for (int c; (c = std::fgetc(f)) != EOF;) got += (char)c;
    EXPECT_EQ(got, expected);
    // The slot is cleared before fclose, so that the table never holds a closed FILE.
    streams[1] = nullptr;
    stream_modes[1] = smCLOSED;
    switch_stream(CONSOLE_STREAM);
    std::fclose(f);
}
