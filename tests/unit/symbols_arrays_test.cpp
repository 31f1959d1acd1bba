// Symbol lookup modes and the array offset conversions.
#include <gtest/gtest.h>

#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/symbols.h"

namespace {

struct SymbolLists : ::testing::Test {
    void SetUp() override {
        if (!symroot) pushsymlist();
        while (symhead != symroot) popsymlist();
    }
    void TearDown() override {
        while (symhead != symroot) popsymlist();
    }
};

TEST_F(SymbolLists, ModesSearchTheRightLists) {
    symbol *global = get_sym("t.g", syNUMBER, 3);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(get_sym("t.g", syNUMBER, 3), global);  // found, not created again
    EXPECT_EQ(get_sym("t.g", sySTRING, 0), nullptr); // type is part of the key

    pushsymlist(); // caller
    symbol *caller_local = get_sym("t.c", syNUMBER, 2);
    pushsymlist();                                        // callee
    EXPECT_EQ(get_sym("t.c", syNUMBER, 0), nullptr);      // caller's locals are invisible
    EXPECT_EQ(get_sym("t.c", syNUMBER, 1), caller_local); // ... except in mode 1
    EXPECT_EQ(get_sym("t.g", syNUMBER, 0), global);       // globals are visible
    EXPECT_EQ(get_sym("t.g", syNUMBER, 4), nullptr);      // mode 4: current list only

    symbol *mine = get_sym("t.g", syNUMBER, 2); // a local shadows the global
    EXPECT_NE(mine, global);
    EXPECT_EQ(get_sym("t.g", syNUMBER, 0), mine);

    symbol *alias = get_sym("t.a", syNUMBER, 2);
    link_symbols(alias, global);
    EXPECT_EQ(get_sym("t.a", syNUMBER, 0), global); // aliases resolve to their target

    // A name created in mode 3 from inside a call lands in the globals.
    symbol *late = get_sym("t.late", syNUMBER, 3);
    popsymlist();
    popsymlist();
    EXPECT_EQ(get_sym("t.late", syNUMBER, 4), late);
    EXPECT_EQ(get_sym("t.c", syNUMBER, 0), nullptr); // the caller's list is gone
    EXPECT_EQ(get_sym(nullptr, syNUMBER, 3), nullptr);
}

TEST(ArrayOffsets, RoundTripAndLastIndexFastest) {
    array *arr = create_array('d', 3);
    // Stored order: bounds[0] is the last source index.
    arr->bounds[0] = 4;
    arr->bounds[1] = 3;
    arr->bounds[2] = 2;
    int idx[3] = {1, 0, 0};
    EXPECT_EQ(ind_to_off(arr, idx), 1u);
    int idx2[3] = {0, 1, 0};
    EXPECT_EQ(ind_to_off(arr, idx2), 4u);
    for (size_t off = 0; off < 24; off++) {
        int back[3];
        off_to_ind(arr, off, back);
        EXPECT_LT(back[0], 4);
        EXPECT_LT(back[1], 3);
        EXPECT_LT(back[2], 2);
        EXPECT_EQ(ind_to_off(arr, back), off);
    }
    free_array(arr);
}

TEST_F(SymbolLists, StringArrayHelpers) {
    array *arr = create_string_array_1d("t.docu$", 3);
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->dimensions, 1);
    EXPECT_EQ(arr->bounds[0], 3);
    EXPECT_STREQ(array_string(arr, 2), "");
    array_set_string(arr, 2, my_strdup("two"));
    EXPECT_STREQ(array_string(arr, 2), "two");
    string_array_reset_1d(arr, 5);
    EXPECT_EQ(arr->bounds[0], 5);
    EXPECT_STREQ(array_string(arr, 2), "");
    EXPECT_EQ(get_sym("t.docu$", syARRAY, 0)->pointer, arr);
}

} // namespace
