// The built program under the monkey and on hostile storage: random play across every screen on
// the shipped assets and on copies with a tenth of their files damaged, the same run from the
// same seed, bad --monkey values, and a data folder that cannot keep anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class NoctelleProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = std::string(NOCTELLE_BIN_DIR) + "/noctelle";
        if (!std::ifstream(bin)) GTEST_SKIP() << "the noctelle program is not built";
        char tmpl[] = "/tmp/noctelle-reliability-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        unsetenv("NOCTELLE_EDITOR_SERVER"); // the designers' browser must not reach a server
    }
    void TearDown() override {
        if (!dir.empty() &&
            std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // Runs `prefix noctelle args` through the shell; returns the exit code.
    int run(const std::string& args, const std::string& prefix = "") {
        std::string cmd = prefix + "'" + bin + "' " + args + " < /dev/null > '" + dir + "/out.txt' 2> '" +
                          dir + "/err.txt'";
        int status = std::system(("bash -c \"" + cmd + "\"").c_str());
        out = slurp(dir + "/out.txt");
        err = slurp(dir + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string monkey(double seconds, int seed, const std::string& assets, const std::string& data) const {
        std::ostringstream a;
        a << "--headless --assets '" << assets << "' --data '" << data << "' --monkey " << seconds
          << " --seed " << seed;
        return a.str();
    }
    // A script file of its own for each text.
    std::string script(const std::string& text) {
        std::string path = dir + "/script" + std::to_string(++scripts) + ".txt";
        std::ofstream(path) << text;
        return path;
    }
    // The report without the memory figures, which differ from run to run.
    static std::string withoutMemory(const std::string& report) {
        return std::regex_replace(report, std::regex(",\"rssKiB\":\\{[^}]*\\}"), "");
    }
    static int screens(const std::string& report) {
        std::smatch m;
        if (!std::regex_search(report, m, std::regex("\"scenes\":\\{([^}]*)\\}"))) return 0;
        return count(m[1].str(), ":");
    }

    std::string bin, dir, out, err;
    int scripts = 0;
};

} // namespace

TEST_F(NoctelleProgramTest, MonkeyPlaysTheGameTimeAskedAcrossScreensAndLevels) {
    ASSERT_EQ(run(monkey(90, 3, NOCTELLE_SOURCE_ASSETS, dir + "/data")), 0) << err;
    EXPECT_EQ(out.rfind("{\"monkey\":{\"seed\":3,\"seconds\":90,\"frames\":5400,", 0), 0u) << out;
    EXPECT_GE(screens(out), 6) << out;
    EXPECT_NE(out.find("\"GameScene\":"), std::string::npos) << out;
    for (const char* action : {"\"tap\":", "\"drag\":", "\"back\":", "\"goto\":", "\"openLevel\":"})
        EXPECT_NE(out.find(action), std::string::npos) << action << " in " << out;
}

TEST_F(NoctelleProgramTest, MonkeyReplaysTheSameRunFromTheSameSeed) {
    ASSERT_EQ(run(monkey(30, 11, NOCTELLE_SOURCE_ASSETS, dir + "/a")), 0) << err;
    std::string first = withoutMemory(out);
    ASSERT_EQ(run(monkey(30, 11, NOCTELLE_SOURCE_ASSETS, dir + "/b")), 0) << err;
    EXPECT_EQ(withoutMemory(out), first);
    ASSERT_EQ(run(monkey(30, 12, NOCTELLE_SOURCE_ASSETS, dir + "/c")), 0) << err;
    EXPECT_NE(withoutMemory(out), first);
}

TEST_F(NoctelleProgramTest, MonkeySurvivesAssetsWithATenthOfTheirFilesDamaged) {
    const std::string breaker = std::string(NOCTELLE_SOURCE_ASSETS) + "/../scripts/break-assets";
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        std::string broken = dir + "/broken" + std::to_string(seed);
        ASSERT_EQ(std::system(("python3 '" + breaker + "' --seed " + std::to_string(seed) + " '" +
                               NOCTELLE_SOURCE_ASSETS + "' '" + broken + "' > /dev/null")
                                  .c_str()),
                  0);
        ASSERT_EQ(run(monkey(40, seed, broken, broken + "-data")), 0) << err.substr(0, 2000);
        EXPECT_NE(out.find("\"frames\":2400,"), std::string::npos) << out;
    }
}

TEST_F(NoctelleProgramTest, MonkeyRefusesSecondsThatAreNotAPositiveNumberAndAScriptBeside) {
    for (const char* bad : {"0", "-1", "nan", "inf", "ten", "''", "5x", "1e9"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(std::string("--headless --monkey ") + bad), 2);
        EXPECT_NE(err.find("--monkey"), std::string::npos) << err;
    }
    EXPECT_EQ(run("--monkey 5 --script '" + script("state\n") + "'"), 2);
    EXPECT_NE(err.find("--monkey and --script"), std::string::npos) << err;
}

TEST_F(NoctelleProgramTest, StorageThatKeepsNothingLetsTheGamePlayAndSaysSoOnce) {
    struct Case {
        const char* what;
        bool storedBefore;
        bool needsNonRoot;
        std::string (*makeHostile)(const std::string& data); // returns a shell prefix for the run
    };
    const Case cases[] = {
        {"data folder is a file", false, false,
         [](const std::string& data) {
             std::ofstream(data) << "x";
             return std::string();
         }},
        // No file may grow past 8 KiB (the store is larger already; the answers are smaller), and
        // a write past it fails as on a full disk instead of stopping the program.
        {"full disk", true, false,
         [](const std::string&) { return std::string("ulimit -f 16; trap '' XFSZ; "); }},
        {"read-only folder", true, true,
         [](const std::string& data) {
             chmod((data + "/settings.db").c_str(), 0444);
             chmod(data.c_str(), 0555);
             return std::string();
         }},
    };
    const std::string play = script("frames 200\nopen-level M01_01.xml\nframes 200\nsettings\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && geteuid() == 0) continue; // permissions do not stop root
        std::string data = dir + "/data" + std::to_string(&c - cases);
        std::string args =
            "--headless --assets '" NOCTELLE_SOURCE_ASSETS "' --data '" + data + "' --script '" + play + "'";
        if (c.storedBefore) {
            ASSERT_EQ(run(args), 0) << err;
            ASSERT_EQ(
                run("--headless --data '" + data + "' --script '" + script("set playerMark 42\n") + "'"), 0)
                << err;
        }
        std::string prefix = c.makeHostile(data);
        ASSERT_EQ(run(args, prefix), 0) << err;
        EXPECT_EQ(count(err, "progress cannot be saved"), 1) << err;
        EXPECT_LE(count(err, "cannot write"), 1) << err; // the analytics log, at most once
        // The level was entered: its status lives in memory; stored progress is still read.
        EXPECT_NE(out.find("\"M01_01.xml_levelStatus\":3"), std::string::npos) << out;
        EXPECT_EQ(out.find("\"playerMark\":42") != std::string::npos, c.storedBefore) << out;
    }
}

TEST_F(NoctelleProgramTest, DamagedStoreIsKeptAsideAndTheNextRunFindsTheNewProgress) {
    std::string data = dir + "/data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    const std::string noise(6000, '\x33');
    std::ofstream(data + "/settings.db", std::ios::binary) << noise;
    const std::string play = script("frames 200\nopen-level M01_01.xml\nframes 60\nsettings\n");
    const std::string args =
        "--headless --assets '" NOCTELLE_SOURCE_ASSETS "' --data '" + data + "' --script '" + play + "'";
    ASSERT_EQ(run(args), 0) << err;
    EXPECT_EQ(count(err, "kept as " + data + "/settings.db.corrupt"), 1) << err;
    EXPECT_EQ(count(err, "progress cannot be saved"), 0) << err;
    EXPECT_TRUE(slurp(data + "/settings.db.corrupt") == noise);
    ASSERT_EQ(run("--headless --data '" + data + "' --script '" + script("settings\n") + "'"), 0) << err;
    EXPECT_NE(out.find("\"M01_01.xml_levelStatus\":3"), std::string::npos) << out;
    EXPECT_EQ(err.find("kept as"), std::string::npos) << err;
}
