/*
 * Checks JSON writing from the bottom up: quoting of strings, formatting of numbers, then the
 * chained builders that use both. Expected texts are compared in full, so a change of order,
 * spacing or escaping fails.
 */
#include "core/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Bytes that don't form valid UTF-8 are escaped one by one as the code point of the same value, so
// the output stays valid JSON whatever comes in.
TEST(JsonText, QuotesAnyBytesAsValidJson) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\0\x01\x7f", 3), "\"\\u0000\\u0001\\u007f\""},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\x89", "\"\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\x89\""}, // UTF-8 kept
        {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},                                             // Latin-1 bytes
        {"\xc3", "\"\\u00c3\""},                                                          // cut sequence
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                                    // surrogate
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                                               // overlong
    };
    for (const Case& c : cases)
        EXPECT_EQ(noctelle::jsonQuote(c.in), c.out);
}

TEST(JsonText, NumbersAreWholeShortOrExactAndNullWhenNotFinite) {
    using noctelle::jsonFloat;
    using noctelle::jsonNumber;
    EXPECT_EQ(jsonNumber(3.0), "3");
    // The sign of a negative zero is dropped.
    EXPECT_EQ(jsonNumber(-0.0), "0");
    EXPECT_EQ(jsonNumber(0.1), "0.1");
    // Seven significant digits: short to read, but not enough to get the same double back.
    // jsonFloat is the exact form.
    EXPECT_EQ(jsonNumber(1.0 / 3.0), "0.3333333");
    EXPECT_EQ(jsonNumber(std::nan("")), "null");
    EXPECT_EQ(jsonFloat(0.1f), "0.100000001"); // every digit a float needs to come back the same
    EXPECT_EQ(std::stof(jsonFloat(1.f / 3.f)), 1.f / 3.f);
    // This is minus infinity, which JSON has no way to write.
    EXPECT_EQ(jsonFloat(-1.f / 0.f), "null");
}

TEST(JsonText, ObjectsAndArraysKeepTheirOrderAndQuoteEveryNameAndString) {
    noctelle::JsonArray empty, list;
    // raw inserts text that is already JSON, so nested values must be finished with done first;
    // str would quote them.
    list.num(-2).real(0.5f).str("a\"b").raw(noctelle::JsonObject().done());
    const std::string json = noctelle::JsonObject()
                                 .num("n", 12345678901LL)
                                 .number("x", 2.5)
                                 .flag("on", true)
                                 .str("s\n", "\xe9")
                                 .raw("list", list.done())
                                 .raw("none", empty.done())
                                 .done();
    EXPECT_EQ(json,
              "{\"n\":12345678901,\"x\":2.5,\"on\":true,\"s\\n\":\"\\u00e9\",\"list\":[-2,0.5,\"a\\\"b\",{}],"
              "\"none\":[]}");
}
