// noctelle-lab solve on the small fixture levels: it finds the wins of an open level and of one
// with an editable thrower, the sequence it reports wins again when `play` replays it, its
// first-shot map matches what it found, a level that cannot be read is said so; bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/LabSolve.h"

namespace noctelle {
namespace {

std::string playAssets() {
    return std::string(NOCTELLE_FIXTURES) + "/game/play";
}

std::string playArgs(const LabLevelSolution& s) {
    std::ostringstream o;
    for (const LabThrower& t : s.throwers)
        o << " --thrower " << t.index << "," << t.angleDegrees << "," << t.power;
    for (const LabShot& shot : s.shots)
        o << " --shot " << shot.angleDegrees << "," << shot.power;
    return o.str();
}

// `noctelle-lab play` on the fixture tree: its JSON line.
std::string play(const std::string& args) {
    const std::string out = std::string(::testing::TempDir()) + "/labsolve-play.json";
    const std::string cmd = std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab play " + args + " --assets '" +
                            playAssets() + "' >'" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return "";
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(LabSolve, FindsWinsThatPlayReplaysAndSaysWhatCannotBePlayed) {
    std::vector<LabLevelSolution> found;
    std::ostringstream err;
    ASSERT_TRUE(solveLevels({"win.xml", "bank.xml", "missing.xml"}, playAssets(), 4, found, err, false))
        << err.str();
    ASSERT_EQ(found.size(), 3u);

    for (int i : {0, 1}) {
        const LabLevelSolution& s = found[i];
        SCOPED_TRACE(s.level);
        ASSERT_TRUE(s.playable) << s.error;
        EXPECT_TRUE(s.winnable);
        EXPECT_EQ(s.fewestApples, 1);
        EXPECT_EQ(s.stars, 3);
        EXPECT_TRUE(s.threeStarsReached());
        ASSERT_EQ(s.shots.size(), 1u);
        EXPECT_GT(s.plays, 0);
        EXPECT_GT(s.frames, 0u);
        // The sequence is the one `play` fires: the same win, the same points.
        const std::string replay = play(s.level + playArgs(s));
        EXPECT_NE(replay.find("\"won\":true"), std::string::npos) << replay;
        EXPECT_NE(replay.find("\"score\":" + std::to_string(s.bestScore) + ","), std::string::npos) << replay;
        // The heatmap's cell of the chosen first shot, when it is on the grid, is a win.
        const LabShotMap& m = s.map;
        ASSERT_EQ(m.cells.size(), m.angles.size() * m.powers.size());
        EXPECT_EQ(m.angles.front(), 0.f);
        EXPECT_EQ(m.angles.back(), 90.f);
        EXPECT_EQ(m.powers.front(), 1.f);
        EXPECT_EQ(m.powers.back(), 5.f);
        for (size_t a = 0; a < m.angles.size(); ++a)
            for (size_t p = 0; p < m.powers.size(); ++p) {
                if (m.angles[a] == s.shots[0].angleDegrees && m.powers[p] == s.shots[0].power) {
                    EXPECT_TRUE(m.at(a, p).won);
                }
            }
    }
    // A thrower setting, when the answer has one, is one of the thrower's notches.
    for (const LabThrower& t : found[1].throwers) {
        EXPECT_EQ(t.index, 2);
        EXPECT_EQ(std::fmod(t.angleDegrees + 360.f, 22.5f), 0.f) << t.angleDegrees;
        EXPECT_EQ(std::fmod(t.power, 0.5f), 0.f) << t.power;
    }

    EXPECT_FALSE(found[2].playable);
    EXPECT_FALSE(found[2].winnable);
    EXPECT_NE(found[2].error.find("missing.xml"), std::string::npos) << found[2].error;
    const std::string json = labSolutionJson(found[2]);
    EXPECT_NE(json.find("\"playable\":false"), std::string::npos) << json;
}

TEST(LabSolve, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {},                      // no level
        {"--all", "M01_01.xml"}, // both
        {"--jobs", "0", "--all"},
        {"--jobs", "many", "--all"},
        {"--all", "--plot"}, // no folder
        {"--all", "--assets"},
        {"--all", "--deep"},
        {"--all", "--pan", "10"},
        {"--all", "--pan", "a,b"},
        {"--all", "--pan", "1,2,3"},
    };
    for (const auto& args : bad) {
        LabSolveOptions o;
        std::string error;
        EXPECT_FALSE(parseLabSolveArgs(args, o, error)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(error.empty());
    }
    LabSolveOptions o;
    std::string error;
    ASSERT_TRUE(parseLabSolveArgs(
        {"a.xml", "b.xml", "--jobs", "2", "--json", "--plot", "out", "--pan", "-300,40.5"}, o, error))
        << error;
    EXPECT_EQ(o.panX, -300.f);
    EXPECT_EQ(o.panY, 40.5f);
    EXPECT_EQ(o.levels, (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_EQ(o.jobs, 2);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.plotDir, "out");
}

} // namespace
} // namespace noctelle
