// The shipped levels stay playable as the code changes: every level of every world is won, with
// three stars, by the shots recorded for it in assets-src/levels/solutions.txt (played by
// `noctelle-lab play`), they keep the goals `noctelle-lab measure` holds them to, and
// each tutorial level is won by a player who copies the tutorial's finger (played through the
// headless driver in tutorial mode).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/WorldObject.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command; its standard output.
std::string run(const std::string& cmd, int* code = nullptr) {
    char tmpl[] = "/tmp/noctelle-packtest-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return "";
    const std::string out = std::string(dir) + "/out";
    const int status = std::system(
        ("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd + " >'" + out + "' 2>/dev/null").c_str());
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string text = slurp(out);
    fs::remove_all(dir);
    return text;
}

const fs::path kSolutions = fs::path(NOCTELLE_SOURCE_ASSETS) / "../assets-src/levels/solutions.txt";

// level file -> the play arguments after it
std::map<std::string, std::string> readSolutions() {
    std::map<std::string, std::string> out;
    std::istringstream lines(slurp(kSolutions));
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string level, rest, w;
        if (!(words >> level)) continue;
        while (words >> w)
            rest += " " + w;
        out[level] = rest;
    }
    return out;
}

std::vector<std::string> shippedLevels() {
    eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
    noctelle::loadWorldCatalogue();
    std::vector<std::string> levels;
    noctelle::WorldTable* table = noctelle::WorldTable::sharedWorldTable();
    for (int i = 0; i < table->getWorldsCount(); ++i)
        for (const std::string& l : table->getWorldAtIndex(i)->levels())
            levels.push_back(l);
    noctelle::WorldTable::end();
    eng::AutoreleasePool::instance().drain(); // no director steps here to let the catalogue go
    return levels;
}

TEST(LevelPack, EveryLevelOfEveryWorldIsWonByItsRecordedShots) {
    const std::map<std::string, std::string> solutions = readSolutions();
    const std::vector<std::string> levels = shippedLevels();
    ASSERT_EQ(levels.size(), 30u);
    for (const std::string& level : levels) {
        auto s = solutions.find(level);
        if (s == solutions.end()) {
            ADD_FAILURE() << level << " has no line in " << kSolutions;
            continue;
        }
        int code = -1;
        const std::string out = run(std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab play " + level +
                                        s->second + " --max-seconds 60 --assets '" NOCTELLE_SOURCE_ASSETS "'",
                                    &code);
        EXPECT_EQ(code, 0) << level;
        EXPECT_NE(out.find("\"won\":true"), std::string::npos) << level << s->second << "\n" << out;
        EXPECT_NE(out.find("\"stars\":3"), std::string::npos)
            << level << ": the recorded sequence earns three stars";
    }
}

// One object per level of `noctelle-lab measure ARGS --json`, as text.
std::vector<std::string> measure(const std::string& args) {
    const std::string out =
        run(std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab measure " + args +
            " --json --assets '" NOCTELLE_SOURCE_ASSETS "' --solutions '" + kSolutions.string() + "'");
    std::vector<std::string> levels;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        const size_t open = l.find('{'), close = l.rfind('}');
        if (open != std::string::npos && close != std::string::npos)
            levels.push_back(l.substr(open, close - open + 1));
    }
    return levels;
}

bool holds(const std::string& measured, const std::string& goal) {
    return measured.find("\"" + goal + "\":true") != std::string::npos;
}

// A throw forwards never comes back onto the owl (at most 1 % of the aiming grid, on the levels
// where players met it most), and no shipped level moves, overlaps or knocks a pest about in its
// first 30 s untouched.
TEST(LevelPack, TheOwlLetsForwardThrowsGoAndEveryLevelStaysStillUntouched) {
    const std::vector<std::string> owl = measure("M00_01.xml M01_04.xml M02_01.xml M03_01.xml --only owl");
    ASSERT_EQ(owl.size(), 4u);
    for (const std::string& m : owl)
        EXPECT_TRUE(holds(m, "owlGoal")) << m;
    const std::vector<std::string> still = measure("--all --only still");
    ASSERT_EQ(still.size(), 33u);
    for (const std::string& m : still) {
        EXPECT_TRUE(holds(m, "stillMeasured")) << m;
        EXPECT_TRUE(holds(m, "stillGoal")) << m;
    }
}

// Every level's recorded sequence wins with its last shot off by up to 2 degrees and 0.2 of power
// in at least 40 % of the grid; no throw of it (the tutorial finger's included) comes back onto
// the owl.
TEST(LevelPack, EveryRecordedSequenceEndsWithAForgivingShot) {
    const std::vector<std::string> aim = measure("--all --only aim --last-shot");
    ASSERT_EQ(aim.size(), 33u);
    for (const std::string& m : aim) {
        EXPECT_TRUE(holds(m, "hasSequence")) << m;
        EXPECT_TRUE(holds(m, "sequenceWins")) << m;
        EXPECT_TRUE(holds(m, "aimGoal")) << m;
        EXPECT_NE(m.find("\"sequenceReturns\":0,"), std::string::npos) << m;
    }
}

// No level asks for a throw a finger cannot repeat. Every shot of each recorded sequence, not
// only the last, still wins with its aim off by up to 2 degrees and 0.2 of power, the other
// shots exact: in at least half of that grid in world 1, which teaches the game, and in at least
// 40 % of it in worlds 2 and 3.
TEST(LevelPack, EveryShotOfEveryWorldForgivesAFingersError) {
    const struct {
        int world;
        float least;
    } worlds[] = {{1, 0.5f}, {2, 0.4f}, {3, 0.4f}};
    for (const auto& w : worlds) {
        std::string levels;
        for (int n = 1; n <= 10; ++n)
            levels += " M0" + std::to_string(w.world) + "_" + std::string(n < 10 ? "0" : "") +
                      std::to_string(n) + ".xml";
        const std::vector<std::string> aim = measure(levels + " --only aim");
        ASSERT_EQ(aim.size(), 10u) << "world " << w.world;
        for (const std::string& m : aim) {
            const size_t open = m.find("\"tolerance\":["), close = m.find(']', open);
            ASSERT_NE(open, std::string::npos) << m;
            std::istringstream shares(m.substr(open + 13, close - open - 13));
            int shots = 0;
            for (std::string share; std::getline(shares, share, ',');) {
                ++shots;
                EXPECT_GE(std::stof(share), w.least) << "shot " << shots << " of " << m;
            }
            EXPECT_GT(shots, 0) << m;
        }
    }
}

// A player may look around before every throw: on the levels larger than the view, the recorded
// shots still win with the view dragged to the far corner before each odd shot and back home
// before each even one. The waiting apple stays in play, the aim is taken from the panned view,
// and an apple flies on beyond the edge of the view while it is inside the level.
TEST(LevelPack, RecordedShotsStillWinWithTheViewPannedBeforeEachThrow) {
    const std::map<std::string, std::string> solutions = readSolutions();
    for (const char* level : {"M03_06.xml", "M03_08.xml", "M03_09.xml", "M03_10.xml"}) {
        auto s = solutions.find(level);
        ASSERT_NE(s, solutions.end()) << level;
        std::istringstream words(s->second);
        std::string args, w;
        bool away = true;
        while (words >> w) {
            if (w == "--shot") {
                args += away ? " --pan -3000,-3000" : " --pan 3000,3000";
                away = !away;
            }
            args += " " + w;
        }
        int code = -1;
        const std::string out = run(std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab play " + level + args +
                                        " --max-seconds 60 --assets '" NOCTELLE_SOURCE_ASSETS "'",
                                    &code);
        EXPECT_EQ(code, 0) << level;
        EXPECT_NE(out.find("\"won\":true"), std::string::npos) << level << args << "\n" << out;
        EXPECT_NE(out.find("\"stars\":3"), std::string::npos) << level << args << "\n" << out;
    }
}

// The tutorial's finger points each throw at a fixed place of the screen; the levels are laid
// out so that the apple waits where the finger starts and the throw it shows hits the pest.
TEST(LevelPack, TheTutorialFingersThrowWinsEachTutorialLevel) {
    const fs::path script = fs::temp_directory_path() / "noctelle-tutorial-script.txt";
    std::ofstream(script) << "open-level M00_01.xml tutorial\nwait 2\n"
                             "tap 568 320\nwait 0.5\ntap 568 320\nwait 0.5\nstate\n"
                             "drag 481 207 735 350 20\nwait 5\nstate\n"
                             "open-level M00_03.xml tutorial\nwait 2\n"
                             "drag 481 207 863 455 20\nwait 6\nstate\n"
                             "open-level M00_02.xml tutorial\nwait 2\n"
                             "drag 481 207 560 455 20\nwait 5\nstate\n";
    char tmpl[] = "/tmp/noctelle-tutodata-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string out = run(std::string(NOCTELLE_BIN_DIR) + "/noctelle --headless --data '" + tmpl +
                                "' --assets '" NOCTELLE_SOURCE_ASSETS "' --script '" + script.string() + "'");
    fs::remove_all(tmpl);
    fs::remove(script);
    std::vector<std::string> states;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("{\"frame\"", 0) == 0) states.push_back(l);
    ASSERT_EQ(states.size(), 4u) << out;
    // Step 103: the apple waits where the finger and the dotted trace start.
    EXPECT_NE(states[0].find("\"TutorialStep\":103"), std::string::npos) << states[0];
    EXPECT_NE(states[0].find("\"GEType\":2,\"x\":481,\"y\":207"), std::string::npos) << states[0];
    // The first throw kills the frog: the first-kill panel.
    EXPECT_NE(states[1].find("\"TutorialStep\":107"), std::string::npos) << states[1];
    // The second level's kill moves on to the third level.
    EXPECT_NE(states[2].find("\"LevelXML\":\"M00_02.xml\""), std::string::npos) << states[2];
    EXPECT_NE(states[2].find("\"TutorialStep\":301"), std::string::npos) << states[2];
    // The bat on the dotted path is hit: the well-played panel.
    EXPECT_NE(states[3].find("\"TutorialStep\":302"), std::string::npos) << states[3];
}

} // namespace

// The pack plays the same on every processor, bit for bit: each level with its recorded shots
// gives the same outcome, frame count, score, destroyed elements and hash of every body's final
// place, angle and velocities from this build's noctelle-lab as from another processor's build
// of it (NOCTELLE_COMPARE_LAB: scripts/test --arch arm64 names the x86-64 one).
TEST(LevelPack, RecordedShotsPlayTheSameOnAnotherProcessor) {
#ifndef NOCTELLE_COMPARE_LAB
    GTEST_SKIP() << "no other processor's noctelle-lab to compare with (scripts/test --arch arm64 runs this)";
#else
    const std::string other = NOCTELLE_COMPARE_LAB;
    ASSERT_TRUE(fs::exists(other)) << other << " was not built";
    // Every recorded sequence, the tutorial levels' included.
    const std::map<std::string, std::string> solutions = readSolutions();
    ASSERT_GE(solutions.size(), 30u);
    for (const auto& [level, shots] : solutions) {
        const std::string args =
            " play " + level + shots + " --max-seconds 60 --assets '" NOCTELLE_SOURCE_ASSETS "'";
        int here = -1, there = -1;
        const std::string mine = run(std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab" + args, &here);
        const std::string theirs = run("'" + other + "'" + args, &there);
        EXPECT_EQ(here, 0) << level;
        EXPECT_EQ(there, 0) << level;
        EXPECT_NE(mine.find("\"bodies\":\""), std::string::npos) << level << "\n" << mine;
        EXPECT_EQ(mine, theirs) << level << shots << ": this processor, then " << other;
    }
#endif
}
