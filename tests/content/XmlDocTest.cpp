/*
 * Checks the text helpers for XML values: replacing substrings and turning text into finite
 * floats.
 */
#include "content/XmlDoc.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

using namespace noctelle;

TEST(XmlDoc, ReplaceStringReplacesEveryOccurrenceWithoutLooping) {
    const struct {
        const char *text, *from, *to, *expected;
    } cases[] = {
        {"12,5", ",", ".", "12.5"},
        {"1,2,3", ",", "", "123"},
        {"a", "a", "aa", "aa"}, // the inserted text holds what is searched for
        {"abcabc", "bc", "x", "axax"},
        {"text", "", "x", "text"},
        {"", ",", ".", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceString(c.text, c.from, c.to), c.expected) << c.text;
}

// 1e300 fits a double but not a float, so it is held at FLT_MAX; 1e999 overflows the double as
// well and reads as 0, like nan and inf.
TEST(XmlDoc, FloatsStayFiniteWhateverTheText) {
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"2.5", 2.5f}, {"1e300", FLT_MAX}, {"-1e300", -FLT_MAX}, {"1e999", 0.f}, {"nan", 0.f}, {"inf", 0.f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(readFloat(c.text), c.expected) << c.text;
    EXPECT_FLOAT_EQ(readFloatComma("-2,75"), -2.75f);
    // The conversion from double filters nan itself.
    EXPECT_FLOAT_EQ(toFloat(std::nan("")), 0.f);
}
