// Argument counting and type checks on the value stack, and the short
// names that library records derive from their paths.
#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/stack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void push_free() { push()->type = stFREE; }

// The text is copied into its own malloc block, one byte longer than strlen for the terminator, so
// the entry never points at the caller's literal.
void push_text(const char *text) {
    stackentry *e = push();
    e->type = stSTRING;
    e->pointer = static_cast<char *>(std::malloc(std::strlen(text) + 1));
    std::strcpy(e->pointer, text);
}

// Unlike a string entry, the pointer here holds the array's name; only the type tells the two
// apart.
void push_array_ref(const char *name) {
    stackentry *e = push();
    e->type = stNUMBERARRAYREF;
    e->pointer = static_cast<char *>(std::malloc(std::strlen(name) + 1));
    std::strcpy(e->pointer, name);
}

} // namespace

TEST(ValueStack, CountArgsSignAndMissingMarker) {
    init_stack();
    EXPECT_EQ(count_args(false), -1) << "no marker at all";

    push_free();
    push_number(3);
    push_text("x");
    push_number(5);
    EXPECT_EQ(count_args(false), -3) << "a string among the entries";
    EXPECT_EQ(count_args(true), -2) << "skipping the top still sees the string";
    // These pops take off 5, "x" and 3 but leave the marker, so the two numbers pushed next are
    // counted from it: 2, or 1 without the top.
    pop(stANY);
    pop(stANY);
    pop(stANY);

    push_number(3);
    push_number(4);
    EXPECT_EQ(count_args(false), 2);
    EXPECT_EQ(count_args(true), 1);
    push_free();
    // The numbers 3 and 4 and the older marker still lie below, but nothing is above the new one.
    EXPECT_EQ(count_args(false), 0) << "the nearest marker counts";
}

TEST(ValueStack, StringOrNumberRejectsArrayReference) {
    init_stack();
    int saved_infolevel = infolevel;
    infolevel = 4;
    push_text("s");
    stackentry *e = pop(stSTRING_OR_NUMBER);
    EXPECT_EQ(e->type, stSTRING);
    EXPECT_STREQ(e->pointer, "s");
    push_number(2);
    EXPECT_EQ(pop(stSTRING_OR_NUMBER)->type, stNUMBER);

    int saved_errorlevel = errorlevel;
    push_array_ref("main.a");
    // Capturing starts just before the failing pop and ends right after it, so the message
    // searched is that pop's own output.
    testing::internal::CaptureStderr();
    e = pop(stSTRING_OR_NUMBER);
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("expected a string or a number but found a reference to a numeric array"),
              std::string::npos)
        << message;
    EXPECT_EQ(e->type, stSTRING) << "an empty string stands in";
    ASSERT_NE(e->pointer, nullptr);
    EXPECT_STREQ(e->pointer, "");
    EXPECT_EQ(endreason, 1) << "reported as an error, not a fatal one";
    // endreason, errorlevel and infolevel are globals, put back so that the error provoked here
    // does not reach later tests.
    endreason = 0;
    errorlevel = saved_errorlevel;
    infolevel = saved_infolevel;
}

// The short name starts after the last slash or backslash and ends before the first dot that is
// not its first character: "lib/x.y.zuv" gives "x", "d/.rc.zuv" gives ".rc", while ".zuv" stays
// whole.
TEST(LibraryRecords, ShortNamesFromPaths) {
    struct {
        const char *path, *short_name;
    } cases[] = {
        {"lib/x.y.zuv", "x"}, {"dir/a.b.zuv", "a"}, {".zuv", ".zuv"}, {"d/.hidden", ".hidden"},
        {"d/.rc.zuv", ".rc"}, {"dir/", ""},         {"dir\\", ""},    {"", ""},
        {"a\\b\\c.zuv", "c"}, {"plain", "plain"},   {"x/y/", ""},
    };
    for (auto &c : cases) {
        libfile *l = new_file(c.path, nullptr);
        ASSERT_NE(l, nullptr) << c.path;
        EXPECT_STREQ(l->short_name, c.short_name) << c.path;
        EXPECT_EQ(l->short_name_length, (int)std::strlen(c.short_name)) << c.path;
        EXPECT_EQ(l->path_length, (int)std::strlen(c.path)) << c.path;
        EXPECT_EQ(l->saved_line, 1) << c.path;
    }
    // A name passed in wins over the "where" the path would give.
    libfile *named = new_file("some/where.zuv", "given");
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->short_name, "given");

    int saved_bound = is_bound;
    is_bound = 0;
    // The loop's first case already made a record for this path, so this call depends on running
    // after it.
    EXPECT_EQ(new_file("lib/x.y.zuv", nullptr), nullptr) << "a path imported twice";
    is_bound = 1;
    libfile *again = new_file("lib/x.y.zuv", nullptr);
    ASSERT_NE(again, nullptr) << "bound: the earlier record is reused";
    EXPECT_STREQ(again->short_name, "x");
    is_bound = saved_bound;
}
