#include "core/TextFormat.h"

#include <gtest/gtest.h>

using noctelle::formatInts;

// Translators write these formats: numbers go where integer conversions stand, and nothing a
// text holds can make the formatter read past its numbers or write past its buffer.
TEST(TextFormat, FillsIntegerConversionsAndKeepsEverythingElse) {
    struct Case {
        const char* format;
        std::vector<int> values;
        const char* expected;
    } cases[] = {
        {"%i/%i", {7, 30}, "7/30"},
        {"Level %02d unlocked", {3}, "Level 03 unlocked"},
        {"100%% done", {}, "100% done"},
        {"%s and %n stay", {1, 2}, "%s and %n stay"},
        {"%i %i", {5}, "5 %i"},
        {"%999d", {1}, "%999d"},
        {"ends with %", {1}, "ends with %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatInts(c.format, c.values), c.expected) << c.format;
}
