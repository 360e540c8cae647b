/*
 * Checks the reader of "key" = "value" string files and the in-place text replacement in
 * Singleton. Each reader case goes through a small helper that starts from an empty table, and the
 * whole table is compared, so an extra entry fails as well as a missing one.
 */
#include "core/LocalizedStrings.h"
#include "core/Singleton.h"

#include <gtest/gtest.h>

using noctelle::readLocalizableStrings;
using Table = std::map<std::string, std::string>;

namespace {
// The size is passed separately, so text with NUL bytes in it reaches the reader whole.
Table read(const std::string& text) {
    Table t;
    readLocalizableStrings(reinterpret_cast<const unsigned char*>(text.data()), text.size(), t);
    return t;
}
} // namespace

// The comment mark and endOfFile are recognised before quotes are considered: the former cuts an
// address inside a value, and the latter ends the reading even within a comment.
TEST(LocalizedStrings, ReadsLinesByTheGameRules) {
    struct Case {
        const char* what;
        std::string file;
        Table expected;
    } cases[] = {
        {"pair with semicolon", "\"a\" = \"b\";\n", {{"a", "b"}}},
        {"first definition wins", "\"a\" = \"b\";\n\"a\" = \"c\";\n", {{"a", "b"}}},
        {"line break marker", "\"k\" = \"one_RC_two\";", {{"k", "one\r\ntwo"}}},
        {"marker in key too", "\"k_RC_\" = \"v\";", {{"k\r\n", "v"}}},
        {"pair then comment", "\"a\" = \"b\"; // note\n", {{"a", "b"}}},
        {"comment line", "// \"a\" = \"b\";\n\"c\" = \"d\";", {{"c", "d"}}},
        {"endOfFile stops", "\"a\" = \"b\";\nendOfFile\n\"c\" = \"d\";\n", {{"a", "b"}}},
        {"endOfFile inside a comment", "\"a\" = \"b\";\n// endOfFile here\n\"c\" = \"d\";", {{"a", "b"}}},
        {"address cut at //", "\"url\" = \"http://x.fr\";", {{"url", "http:"}}},
        {"CR before LF dropped by quotes", "\"a\" = \"b\";\r\n\"c\" = \"d\"\r\n", {{"a", "b"}, {"c", "d"}}},
        {"no quotes keeps spaces", " a = b \n", {{" a ", " b "}}},
        {"value up to next =", "\"a\" = \"b\" = \"c\";", {{"a", "b"}}},
        {"empty value part", "\"a\" =\n\"b\" = \"\";", {{"a", ""}, {"b", ""}}},
        {"one quote keeps the rest", "\"a\" = \"unfinished;", {{"a", "unfinished;"}}},
        {"inner quotes survive", "\"q\" = \"say \"hi\"\";", {{"q", "say \"hi\""}}},
        {"line without =", "just text\n\n\"a\" = \"b\"", {{"a", "b"}}},
        {"no final newline", "\"a\" = \"b\"", {{"a", "b"}}},
        {"key case matters", "\"A\" = \"1\";\n\"a\" = \"2\";", {{"A", "1"}, {"a", "2"}}},
        {"bytes pass unchanged", "\"e\" = \"\xc3\xa9t\xe9\";", {{"e", "\xc3\xa9t\xe9"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.file), c.expected);
    }
}

TEST(LocalizedStrings, AnyBytesAreReadWithoutOverrun) {
    // Binary junk, NUL bytes and a key with no quotes: read to the end, nothing past it.
    std::string junk;
    // 7919 is odd, so the low byte runs through all 256 values before it repeats, 16 times over
    // the 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) & 0xff);
    // The length 13 is given because the literal holds NUL bytes and would otherwise end at the
    // first one. The NUL before the opening quote is dropped, while those inside the quotes are
    // kept.
    junk += std::string("\n\0\"k\0\" = \"v\0\"", 13);
    Table t = read(junk);
    EXPECT_EQ(t.at(std::string("k\0", 2)), std::string("v\0", 2));

    // The reader stops at the given size even when the buffer goes on.
    std::string text = "\"a\" = \"b\";\"c\" = \"d\"";
    Table cut;
    // The first 9 bytes are exactly "a" = "b", so the second pair lies beyond the given size.
    readLocalizableStrings(reinterpret_cast<const unsigned char*>(text.data()), 9, cut);
    EXPECT_EQ(cut, (Table{{"a", "b"}}));
    // A null buffer is ignored whatever the size, and the table keeps the entry it had.
    readLocalizableStrings(nullptr, 10, cut);
    EXPECT_EQ(cut.size(), 1u);
}

TEST(Singleton, ReplaceSearchesFromTheEndAndNeverRescansInsertedText) {
    struct Case {
        std::string text, from, to, expected;
    } cases[] = {
        {"a_RC_b_RC_c", "_RC_", "\r\n", "a\r\nb\r\nc"},
        {"aaa", "aa", "b", "ab"},  // the match nearest the end wins
        {"xx", "x", "xx", "xxxx"}, // inserted text is not searched again
        {"abc", "", "z", "abc"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
    };
    // Replace changes its first argument, so the case is taken by copy. In "aaa" the search from
    // the end finds "aa" at index 1, giving "ab"; from the front it would give "ba".
    for (Case c : cases) {
        SCOPED_TRACE(c.text + " / " + c.from);
        noctelle::Singleton::Replace(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.expected);
    }
}
