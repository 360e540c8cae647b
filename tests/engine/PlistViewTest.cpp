// PlistView gives the answers of the PlistValue tree for the same document: key order, repeated
// keys, values without keys, unknown elements, conversions, refused documents.
#include "engine/PlistView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::PlistValue;
using eng::PlistView;

namespace {

// Every path of the tree, flattened: "key/key[2]=type:text".
void flattenTree(const PlistValue& v, const std::string& at, std::vector<std::string>& out) {
    if (v.isDict()) {
        out.push_back(at + "=dict:" + std::to_string(v.size()));
        for (const std::string& k : v.keysInOrder())
            flattenTree(v[k], at + "/" + k, out);
    } else if (v.isArray()) {
        out.push_back(at + "=array:" + std::to_string(v.size()));
        for (size_t i = 0; i < v.array().size(); ++i)
            flattenTree(v.array()[i], at + "[" + std::to_string(i) + "]", out);
    } else {
        out.push_back(at + "=" + v.asString() + "|" + std::to_string(v.asInt()) + "|" +
                      std::to_string(v.asDouble()) + "|" + (v.asBool() ? "T" : "F"));
    }
}

void flattenView(const PlistView& v, const std::string& at, std::vector<std::string>& out) {
    if (v.isDict()) {
        out.push_back(at + "=dict:" + std::to_string(v.size()));
        v.forEach([&](const std::string& k, const PlistView& c) {
            // Looking the key up finds the value the walk gives.
            EXPECT_EQ(v[k].asString(), c.asString()) << at << "/" << k;
            EXPECT_TRUE(v.has(k.c_str()));
            flattenView(c, at + "/" + k, out);
        });
    } else if (v.isArray()) {
        out.push_back(at + "=array:" + std::to_string(v.size()));
        // Items come through the tree of the array, which the view shares its conversions with.
        PlistValue items = v.value();
        for (size_t i = 0; i < items.array().size(); ++i)
            flattenTree(items.array()[i], at + "[" + std::to_string(i) + "]", out);
    } else {
        out.push_back(at + "=" + v.asString() + "|" + std::to_string(v.asInt()) + "|" +
                      std::to_string(v.asDouble()) + "|" + (v.asBool() ? "T" : "F"));
    }
}

std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<array>";
    for (int i = 0; i < depth; ++i)
        s += "</array>";
    return s;
}

} // namespace

TEST(PlistView, AnswersAsTheTreeDoes) {
    const std::vector<std::string> docs = {
        // A sheet: frames in file order, nested dicts, every leaf type.
        R"(<?xml version="1.0"?><plist version="1.0"><dict>
            <key>frames</key><dict>
              <key>zeta.png</key><dict><key>frame</key><string>{{2,3},{40,50}}</string><key>rotated</key><true/></dict>
              <key>alpha.png</key><dict><key>rotated</key><false/><key>n</key><integer> 12 </integer></dict>
            </dict>
            <key>metadata</key><dict><key>format</key><integer>2</integer><key>scale</key><real>0.5</real>
              <key>when</key><date>2012-01-01T00:00:00Z</date><key>blob</key><data>AAEC</data></dict>
            <key>list</key><array><integer>-3</integer><string>x</string><array/><dict/><unknown/></array>
          </dict></plist>)",
        // Repeated keys keep their first place and take the last value; a key followed by an
        // unknown element names nothing; a value without a key is left out; a key after a key
        // replaces it.
        R"(<plist><dict><key>a</key><string>1</string><key>b</key><string>2</string>
            <key>a</key><string>3</string><key>c</key><mystery/><string>orphan</string>
            <key>d</key><key>e</key><real>2.5</real><key>a</key><weird/></dict></plist>)",
        // No <plist> wrapper; strings read as numbers and booleans the lenient way.
        R"(<dict><key>n</key><string>12.7</string><key>y</key><string>YES</string><key>z</key><string>0</string></dict>)",
        // The top value need not be a dict.
        R"(<plist><array><string>only</string></array></plist>)",
        // As deep as the tree allows, and one level deeper (refused by both).
        "<plist>" + nested(63) + "</plist>",
        "<plist>" + nested(64) + "</plist>",
        // Not XML at all.
        "<plist><dict><key>a</key>",
    };
    for (const std::string& doc : docs) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(doc.data());
        PlistValue tree = eng::parsePlist(bytes, doc.size());
        PlistView::Document d;
        bool loaded = d.load(bytes, doc.size());
        EXPECT_EQ(loaded, !tree.isNull()) << doc;
        std::vector<std::string> fromTree, fromView;
        flattenTree(tree, "", fromTree);
        flattenView(d.root(), "", fromView);
        EXPECT_EQ(fromView, fromTree) << doc;
    }
}

TEST(PlistView, MissingKeysAndNonDictsAreNull) {
    const std::string doc = "<plist><dict><key>list</key><array><string>x</string></array></dict></plist>";
    PlistView::Document d;
    ASSERT_TRUE(d.load(reinterpret_cast<const unsigned char*>(doc.data()), doc.size()));
    PlistView root = d.root();
    EXPECT_TRUE(root["nope"].isNull());
    EXPECT_FALSE(root.has("nope"));
    EXPECT_TRUE(root["list"]["x"].isNull());
    EXPECT_EQ(root["nope"]["deeper"].asString(), "");
    EXPECT_EQ(root["list"].size(), 1u);
    EXPECT_EQ(PlistView().size(), 0u);
}
