// What `noctelle-lab measure` holds against its goals and what it reads: the goals of one level's
// figures, the solutions file and the command line. (The level pack test runs the measures on
// the shipped levels.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/LabMeasure.h"

namespace noctelle {
namespace {

namespace fs = std::filesystem;

// A level that meets all three goals, from which the cases below depart in one point each.
// tolerance has one entry per shot of the sequence, so the two must grow together.
LabLevelMeasure goodLevel() {
    LabLevelMeasure m;
    m.level = "A.xml";
    m.owlThrows = 528;
    m.stillMeasured = true;
    m.hasSequence = true;
    m.sequence.shots = {{20.f, 2.f}, {30.f, 3.f}};
    m.sequenceWins = true;
    m.tolerance = {0.1f, 0.4f};
    return m;
}

// Several cases stand on either side of a limit: 5 returns of 528 are 0.95% and pass, 6 are 1.14%
// and miss; a move of 5 px passes and 5.1 px misses.
TEST(LabMeasure, EachGoalHoldsUpToItsLimitAndNoFurther) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(LabLevelMeasure&);
        bool owl, still, aim;
    };
    // The aim goal looks at the last shot's tolerance: 0.36 misses where the 0.4 of goodLevel
    // passes, while 0 on the earlier shot does no harm.
    const Case cases[] = {
        {"as measured", [](LabLevelMeasure&) {}, true, true, true},
        {"5 of 528 back on the owl", [](LabLevelMeasure& m) { m.owlReturns = 5; }, true, true, true},
        {"6 of 528 back on the owl", [](LabLevelMeasure& m) { m.owlReturns = 6; }, false, true, true},
        {"a throw of the sequence back", [](LabLevelMeasure& m) { m.sequenceReturns = 1; }, false, true,
         true},
        {"moved 5 px", [](LabLevelMeasure& m) { m.still.move = 5.f; }, true, true, true},
        {"moved 5.1 px", [](LabLevelMeasure& m) { m.still.move = 5.1f; }, true, false, true},
        {"turned 0.11 rad", [](LabLevelMeasure& m) { m.still.turn = 0.11f; }, true, false, true},
        {"3.5 px overlap", [](LabLevelMeasure& m) { m.still.overlap = 3.5f; }, true, false, true},
        {"a pest hit", [](LabLevelMeasure& m) { m.still.hits = 1; }, true, false, true},
        {"last shot 0.36", [](LabLevelMeasure& m) { m.tolerance.back() = 0.36f; }, true, true, false},
        {"an earlier shot 0 only", [](LabLevelMeasure& m) { m.tolerance.front() = 0.f; }, true, true, true},
        {"the sequence loses", [](LabLevelMeasure& m) { m.sequenceWins = false; }, true, true, false},
        {"not playable", [](LabLevelMeasure& m) { m.playable = false; }, false, false, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that changes do not add up.
        LabLevelMeasure m = goodLevel();
        c.change(m);
        EXPECT_EQ(m.owlGoal(), c.owl) << c.what;
        EXPECT_EQ(m.stillGoal(), c.still) << c.what;
        EXPECT_EQ(m.aimGoal(), c.aim) << c.what;
        // The printed line must contain MISSED exactly when at least one goal fails.
        EXPECT_EQ(labMeasureLine(m).find("MISSED") == std::string::npos, c.owl && c.still && c.aim) << c.what;
    }
}

TEST(LabMeasure, SolutionsFileGivesOneSequencePerLevelAndNamesBadLines) {
    const fs::path file = fs::temp_directory_path() / "noctelle-measure-solutions.txt";
    std::ofstream(file) << "# comment\n"
                           "A.xml --shot 20,2 --shot 30,3.5   # two apples\n"
                           "\n"
                           "B.xml --thrower 7,90,4 --shot 35,4\n"
                           "C.xml --shot 20\n"
                           "D.xml\n";
    std::vector<std::string> problems;
    const auto seq = readLabSequences(file.string(), problems);
    // Removed before the checks, so a failed ASSERT leaves no file behind.
    fs::remove(file);
    ASSERT_EQ(seq.size(), 2u);
    ASSERT_EQ(seq.at("A.xml").shots.size(), 2u);
    EXPECT_EQ(seq.at("A.xml").shots[1].power, 3.5f);
    ASSERT_EQ(seq.at("B.xml").throwers.size(), 1u);
    EXPECT_EQ(seq.at("B.xml").throwers[0].index, 7);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(":5:"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find(":6:"), std::string::npos) << problems[1];
}

TEST(LabMeasure, BadArgumentsAreRefused) {
    // In turn: no level at all, --all together with a named level, an unknown measure, zero jobs,
    // and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"--all", "A.xml"}, {"A.xml", "--only", "owls"}, {"A.xml", "--jobs", "0"}, {"A.xml", "--fast"}};
    for (const auto& args : bad) {
        LabMeasureOptions o;
        std::string error;
        EXPECT_FALSE(parseLabMeasureArgs(args, o, error)) << args.size();
        EXPECT_FALSE(error.empty());
    }
    LabMeasureOptions o;
    std::string error;
    ASSERT_TRUE(parseLabMeasureArgs({"A.xml", "B.xml", "--only", "still,aim", "--last-shot"}, o, error))
        << error;
    // Naming still and aim after --only switches the owl measure off.
    EXPECT_EQ(o.levels.size(), 2u);
    EXPECT_FALSE(o.owl);
    EXPECT_TRUE(o.still && o.aim && o.aimLastShotOnly);
}

} // namespace
} // namespace noctelle
