/*
 * Checks plist parsing from memory: which typed values a text becomes, how those values convert,
 * and which input yields a Null value. Documents held as text go through one small helper, and the
 * assertions then walk the returned tree by key or index. Damaged XML is expected to give Null for
 * the whole document, while well-formed XML with odd entries loses just those entries. The tests
 * share no mutable state, so their order does not matter.
 */
#include "engine/Plist.h"

#include <gtest/gtest.h>

using eng::PlistValue;

namespace {

// The length is passed separately, so a zero byte inside the text reaches the parser instead of
// ending the document early.
PlistValue parse(const std::string& text) {
    return eng::parsePlist(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// zeta.png comes before alpha.png here, so a dictionary that sorted its keys would fail the order
// check below.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>zeta.png</key>
        <dict>
            <key>frame</key><string>{{2,3},{40,50}}</string>
            <key>rotated</key><true/>
        </dict>
        <key>alpha.png</key>
        <dict>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>scale</key><real>0.5</real>
        <key>textureFileName</key><string>sheet &amp; co.png</string>
        <key>created</key><date>2012-01-01T00:00:00Z</date>
        <key>blob</key><data>AAEC</data>
    </dict>
    <key>list</key>
    <array><integer>-3</integer><string>x</string><array/><dict/></array>
</dict>
</plist>)";

} // namespace

TEST(Plist, ReadsEveryValueTypeAndKeepsKeyOrder) {
    PlistValue root = parse(kSheet);
    ASSERT_TRUE(root.isDict());
    const PlistValue& frames = root["frames"];
    EXPECT_EQ(frames.keysInOrder(), (std::vector<std::string>{"zeta.png", "alpha.png"}));
    EXPECT_EQ(frames["zeta.png"]["frame"].asString(), "{{2,3},{40,50}}");
    EXPECT_TRUE(frames["zeta.png"]["rotated"].asBool());
    EXPECT_FALSE(frames["alpha.png"]["rotated"].asBool());
    EXPECT_EQ(frames["alpha.png"]["rotated"].type(), PlistValue::Type::Bool);

    const PlistValue& meta = root["metadata"];
    EXPECT_EQ(meta["format"].type(), PlistValue::Type::Integer);
    EXPECT_EQ(meta["format"].asInt(), 2);
    EXPECT_DOUBLE_EQ(meta["scale"].asDouble(), 0.5);
    EXPECT_EQ(meta["textureFileName"].asString(), "sheet & co.png");
    // Dates and data blocks are kept as their text: AAEC comes back as written, not decoded from
    // base64.
    EXPECT_EQ(meta["created"].asString(), "2012-01-01T00:00:00Z");
    EXPECT_EQ(meta["blob"].asString(), "AAEC");

    const PlistValue& list = root["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.array()[0].asInt(), -3);
    EXPECT_TRUE(list.array()[2].isArray());
    EXPECT_TRUE(list.array()[3].isDict());

    // Missing keys and lookups on non-dictionaries give Null, which reads as empty.
    EXPECT_TRUE(root["nope"].isNull());
    EXPECT_TRUE(root["list"]["x"].isNull());
    EXPECT_EQ(root["nope"]["deeper"].asString(), "");
    EXPECT_FALSE(root.has("nope"));
}

// Each row gives one value and its expected reading as int, double, bool and text. Fractions are
// cut toward zero (-2.5 gives -2), and numbers too large for an int stop at INT32_MAX while the
// double and the text keep the full value, as with 1LL << 40. The string "true" is true as a bool
// but 0 as a number.
TEST(Plist, ConversionsAreLenient) {
    struct Case {
        PlistValue v;
        int i;
        double d;
        bool b;
        std::string s;
    } cases[] = {
        {PlistValue::makeString("12"), 12, 12, true, "12"},
        {PlistValue::makeString(" 3.75 "), 3, 3.75, true, " 3.75 "},
        {PlistValue::makeString("abc"), 0, 0, false, "abc"},
        {PlistValue::makeString("true"), 0, 0, true, "true"},
        {PlistValue::makeInteger(7), 7, 7, true, "7"},
        {PlistValue::makeInteger(1LL << 40), INT32_MAX, double(1LL << 40), true, "1099511627776"},
        {PlistValue::makeReal(-2.5), -2, -2.5, true, "-2.5"},
        {PlistValue::makeReal(1e30), INT32_MAX, 1e30, true, "1e+30"},
        {PlistValue::makeBool(true), 1, 1, true, "true"},
        {PlistValue(), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Plist, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    // The second "a" replaces the value 1 with 2 without adding an entry, so the size is 2 and "a"
    // still precedes "b".
    PlistValue root = parse("<plist><dict><key>a</key><integer>1</integer><key>b</key><true/>"
                            "<key>a</key><integer>2</integer></dict></plist>");
    EXPECT_EQ(root.keysInOrder(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(root["a"].asInt(), 2);
    EXPECT_EQ(root.size(), 2u);
}

TEST(Plist, MalformedInputGivesNull) {
    // With 100000 nested arrays, a parser that recursed without a depth limit could exhaust the
    // stack; the expected answer is a plain Null.
    const std::string deep = [] {
        std::string s = "<plist>";
        for (int i = 0; i < 100000; ++i)
            s += "<array>";
        for (int i = 0; i < 100000; ++i)
            s += "</array>";
        return s + "</plist>";
    }();
    // The case with an embedded zero byte needs its explicit length of 23 (7 + 1 + 7 + 8), because
    // a string built from the bare literal would stop after the opening tag.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>x</dict></plist>", // unclosed element
        "<plist><dict><key>a</key>",                         // truncated
        "<plist></plist>",                                   // no value
        std::string("<plist>\0<dict/></plist>", 23),
        deep,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 60));
        EXPECT_TRUE(parse(c).isNull());
    }
    EXPECT_TRUE(eng::parsePlist(nullptr, 10).isNull());
    EXPECT_TRUE(eng::readPlistFile("/nonexistent/file.plist").isNull());
}

TEST(Plist, OddButWellFormedContentIsSkippedNotFatal) {
    // A value with no key, a key with no value and an unknown element are left out.
    PlistValue root = parse("<plist><dict><string>orphan</string><key>a</key><integer>4</integer>"
                            "<key>b</key><key>c</key><foo/><key>d</key><integer>x1</integer>"
                            "</dict></plist>");
    ASSERT_TRUE(root.isDict());
    // "b" is dropped because another key follows it, and "c" because an unknown element does. "d"
    // stays: its element type is known, and only its text x1 fails to convert, which reads as 0.
    EXPECT_EQ(root.keysInOrder(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(root["a"].asInt(), 4);
    EXPECT_EQ(root["d"].asInt(), 0);
    // A top-level value without the plist wrapper is accepted.
    EXPECT_EQ(parse("<array><real>1.5</real></array>").array().at(0).asDouble(), 1.5);
}
