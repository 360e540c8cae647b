// noctelle-lab play, run as the built program: a known shot wins the small fixture level the same
// way every time, a lost level, a thrower turned through the restart records, bad arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct LabRun {
    int code = -1;
    std::string out, err;
};

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string playAssets() {
    return std::string(NOCTELLE_FIXTURES) + "/game/play";
}

// `noctelle-lab play ARGS` with the play fixture tree as assets.
LabRun play(const std::string& args) {
    char tmpl[] = "/tmp/noctelle-labtest-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    LabRun r;
    if (!dir) return r;
    const std::string d = dir;
    const std::string cmd = std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab play " + args + " --assets '" +
                            playAssets() + "' >'" + d + "/out' 2>'" + d + "/err'";
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(d + "/out");
    r.err = slurp(d + "/err");
    std::system(("rm -rf '" + d + "'").c_str());
    return r;
}

// The number after "key": in a flat JSON object, -1 when absent.
double field(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::atof(json.c_str() + at + key.size() + 3);
}
bool flag(const std::string& json, const std::string& key) {
    return json.find("\"" + key + "\":true") != std::string::npos;
}

TEST(LabPlay, KnownShotWinsTheFixtureLevelTheSameWayEveryTime) {
    const LabRun r = play("win.xml --shot 20,2");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"level\":\"win.xml\""), std::string::npos) << r.out;
    EXPECT_TRUE(flag(r.out, "won")) << r.out;
    EXPECT_TRUE(flag(r.out, "ended"));
    EXPECT_EQ(field(r.out, "stars"), 3);
    EXPECT_EQ(field(r.out, "shotsUsed"), 1);
    // The bug (index 2) and the apple that hit it are gone.
    EXPECT_NE(r.out.find("\"destroyed\":[2,3]"), std::string::npos) << r.out;
    // 10000 for the bug, 3000 for the apple left, 10 a second under the reference time.
    const double score = field(r.out, "score");
    EXPECT_GE(score, 13000 + 10 * 100);
    EXPECT_LE(score, 13000 + 10 * 120);
    EXPECT_NEAR(field(r.out, "seconds"), field(r.out, "frames") / 60.0, 1e-3);
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one JSON line";

    EXPECT_EQ(play("win.xml --shot 20,2").out, r.out);
    // A level file given by its path is played the same.
    EXPECT_EQ(play("'" + playAssets() + "/FromEditor/XANU_LIVE/XMLDatas/Levels/win.xml' --shot 20,2").out,
              r.out);
}

TEST(LabPlay, MissedShotsLoseAndATimeLimitStopsAnUnfinishedLevel) {
    const LabRun lost = play("win.xml --shot 0,3 --shot 0,3");
    ASSERT_EQ(lost.code, 0) << lost.err;
    EXPECT_FALSE(flag(lost.out, "won")) << lost.out;
    EXPECT_TRUE(flag(lost.out, "ended"));
    EXPECT_EQ(field(lost.out, "stars"), 0);
    EXPECT_EQ(field(lost.out, "shotsUsed"), 2);

    // One apple of two thrown: the level waits for the second until the limit.
    const LabRun waiting = play("win.xml --shot 0,3 --max-seconds 5");
    ASSERT_EQ(waiting.code, 0) << waiting.err;
    EXPECT_FALSE(flag(waiting.out, "ended")) << waiting.out;
    EXPECT_EQ(field(waiting.out, "frames"), 300);
}

TEST(LabPlay, ThrowerIsTurnedToItsNotchesBeforeTheFirstShot) {
    // The bug hides behind a wall; the thrower the apple lands on sends it over once turned 45
    // degrees towards the bug. Asked -50 and 2.2, it snaps to -45 and 2.
    const LabRun plain = play("bank.xml --shot 20,2");
    ASSERT_EQ(plain.code, 0) << plain.err;
    EXPECT_FALSE(flag(plain.out, "won")) << plain.out;
    const LabRun turned = play("bank.xml --shot 20,2 --thrower 2,-50,2.2");
    ASSERT_EQ(turned.code, 0) << turned.err;
    EXPECT_TRUE(flag(turned.out, "won")) << turned.out;
    EXPECT_EQ(play("bank.xml --shot 20,2 --thrower 2,-45,2").out, turned.out);
}

TEST(LabPlay, AViewPannedBeforeTheShotAimsTheSame) {
    // The fixture level is no larger than the view: the camera stays, and the pan's drag, made
    // away from the owl, neither aims nor throws.
    const LabRun plain = play("win.xml --shot 20,2");
    const LabRun panned = play("win.xml --pan -400,-300 --shot 20,2");
    ASSERT_EQ(panned.code, 0) << panned.err;
    EXPECT_TRUE(flag(panned.out, "won")) << panned.out;
    EXPECT_EQ(field(panned.out, "shotsUsed"), 1);
    EXPECT_EQ(field(panned.out, "stars"), field(plain.out, "stars"));
}

TEST(LabPlay, BadArgumentsStopWithCodeTwo) {
    const char* cases[] = {
        "",                    // no level
        "win.xml --shot 20,7", // power above 5
        "win.xml --shot 20",   // no power
        "win.xml --shot a,b",
        "win.xml --thrower 2,10", // no power
        "win.xml --seed -1",
        "win.xml --max-seconds soon",
        "win.xml --wind 3",
        "win.xml bank.xml",
        "win.xml --shot 20,2 --thrower 1,0,2",           // the owl is no thrower
        "win.xml --shot 20,2 --thrower 99999999999,0,2", // no int holds that index
        "win.xml --pan 100 --shot 20,2",                 // one number
        "win.xml --shot 20,2 --pan 100,0",               // a pan with no shot after it
        "win.xml --pan 1,0 --pan 2,0 --shot 20,2",
    };
    for (const char* args : cases) {
        const LabRun r = play(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("noctelle-lab"), std::string::npos) << args;
        EXPECT_EQ(r.out, "") << args;
    }
    // An index is named as it was written, not as whatever a cast made of it.
    EXPECT_NE(play("win.xml --thrower 99999999999,0,2").err.find("99999999999"), std::string::npos);
    EXPECT_EQ(play("missing.xml --shot 20,2").code, 1);
}

} // namespace
