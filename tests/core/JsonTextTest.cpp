#include "core/JsonText.h"

#include <gtest/gtest.h>

TEST(JsonText, QuotesAnyBytesAsValidJson) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {std::string("\0\x01\x7f", 3), "\"\\u0000\\u0001\\u007f\""},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\x89", "\"\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\x89\""},  // UTF-8 kept
        {"\xe9t\xe9", "\"\\u00e9t\\u00e9\""},          // Latin-1 bytes
        {"\xc3", "\"\\u00c3\""},                        // cut sequence
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // surrogate
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},             // overlong
    };
    for (const Case& c : cases) EXPECT_EQ(noctelle::jsonQuote(c.in), c.out);
}
