/*
 * Checks how command-line arguments become options and how the asset folder is found. Accepted
 * argument lists go through one helper that checks the result code and hands back the filled
 * options, while refused ones call the parser directly so that their message can be matched as
 * well. The folder search runs on a temporary tree that gains folders between calls, so the order
 * of those steps is part of the test.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using noctelle::HostOptions;
using R = HostOptions::Result;

namespace {

HostOptions parse(const std::vector<std::string>& args, R expected = R::Ok) {
    HostOptions o;
    std::string error;
    EXPECT_EQ(HostOptions::parse(args, o, error), expected) << error;
    return o;
}

TEST(HostOptions, ReadsEveryOption) {
    // Both spellings are mixed on purpose: --data carries its value after an equals sign, the
    // others take the next argument.
    HostOptions o =
        parse({"--assets", "/a", "--data=/d", "--lang", "fr", "--frame-size", "2048x1536", "--seed", "42"});
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.data, "/d");
    EXPECT_EQ(o.lang, "fr");
    EXPECT_EQ(o.frameWidth, 2048);
    EXPECT_EQ(o.frameHeight, 1536);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FALSE(o.headless);
    // 4294967295 is 2^32 - 1, the largest 32-bit seed; the table of refusals holds the next number
    // up.
    EXPECT_EQ(parse({"--seed", "4294967295"}).seed, 4294967295u);

    o = parse({"--headless"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-") << "headless without a script reads standard input";
    o = parse({"--script", "run.txt"});
    EXPECT_TRUE(o.headless) << "a script implies headless";
    EXPECT_EQ(o.script, "run.txt");
    // The unknown option after --help does not turn the result into an error.
    EXPECT_TRUE(parse({"--lang", "en", "--help", "--bogus"}, R::Help).help);
}

TEST(HostOptions, RefusesWhatItCannotUseWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"play"}, "unknown option 'play'"},
        {{"--lang", "de"}, "en or fr"},
        {{"--lang"}, "needs a value"},
        {{"--frame-size", "1024"}, "WIDTHxHEIGHT"},
        {{"--frame-size", "0x640"}, "WIDTHxHEIGHT"},
        {{"--frame-size", "-5x640"}, "WIDTHxHEIGHT"},
        {{"--frame-size", "1024x768x2"}, "WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "12ab"}, "--seed"},
        {{"--script"}, "needs a value"},
        {{"--assets="}, "--assets needs a folder"},
        {{"--headless=yes"}, "unknown option"},
    };
    for (const auto& c : cases) {
        HostOptions o;
        std::string error;
        EXPECT_EQ(HostOptions::parse(c.args, o, error), R::Error) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << " -> " << error;
    }
}

TEST(HostOptions, FindsAssetsNextToTheBinaryFirst) {
    char tmpl[] = "/tmp/noctelle-opts-XXXXXX";
    std::string dir = mkdtemp(tmpl) ? tmpl : "";
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/bin' '" + dir + "/share/noctelle'").c_str()), 0);
    // bin/assets does not exist yet, so the share folder is found. The comparison is textual: the
    // "/../" stays in the path.
    EXPECT_EQ(noctelle::findAssets(dir + "/bin"), dir + "/bin/../share/noctelle") << "the installed layout";
    // Now both layouts exist, which shows the one beside the binary winning.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/bin/assets'").c_str()), 0);
    EXPECT_EQ(noctelle::findAssets(dir + "/bin/"), dir + "/bin/assets");
    // With nothing beside the binary, the source tree's assets are the last resort.
    std::string fallback = noctelle::findAssets(dir + "/nowhere");
    EXPECT_TRUE(fallback == NOCTELLE_INSTALL_ASSETS || fallback == NOCTELLE_SOURCE_ASSETS) << fallback;
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
    }
}

} // namespace
