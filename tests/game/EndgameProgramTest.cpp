// The noctelle program driven by scripts: a new player's first boot played through the three
// tutorial levels of the shipped game to the main menu, and on the endgame fixture tree the back
// key's pause, a tutorial restart, and the results of a won and a lost level down to a skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace noctelle {
namespace {

// Runs the built noctelle binary as a separate process and judges it by what it leaves behind: the
// lines it prints and the analytics log in its data folder. SetUp finds the binary and makes a
// temporary folder; run() writes the script there, waits for the program to end and returns its
// output, and events() then reads the log of that run. Both tests call run() once, since a second
// call would start on the data left by the first.
class EndgameProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = std::string(NOCTELLE_BIN_DIR) + "/noctelle";
        // The skip leaves SetUp with dir still empty. TearDown runs all the same, and its check on
        // dir keeps it from removing anything.
        if (!std::ifstream(bin)) GTEST_SKIP() << "the noctelle program is not built";
        char tmpl[] = "/tmp/noctelle-endgame-XXXXXX";
        // mkdtemp replaces the X's in tmpl itself, so tmpl must be a writable array and holds the
        // real folder name afterwards.
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (!dir.empty() && std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // The answer lines of one headless run on a fresh data folder.
    std::vector<std::string> run(const std::string& script, const std::string& assets) {
        // The temporary stream closes at the end of this statement, so the whole script is written
        // before the program starts.
        std::ofstream(dir + "/script.txt") << script;
        // The dummy drivers let SDL start without a display or sound device. Messages on the error
        // stream are dropped, so they can't shift the line indexes the tests use.
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin +
                                "' --headless --data '" + dir + "/data' --assets '" + assets +
                                "' --script '" + dir + "/script.txt' > '" + dir + "/out.txt' 2> /dev/null";
        // A bad exit status is recorded without stopping; the caller still gets the lines, and its
        // check on their number ends the test if some are missing.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return lines(dir + "/out.txt");
    }
    static std::vector<std::string> lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    // The analytics events the desktop host wrote, name and parameters.
    std::vector<std::string> events() const { return lines(dir + "/data/analytics.log"); }
    // Plain text search, so a part that spans several fields also fixes their order and spacing.
    static bool has(const std::string& line, const std::string& part) {
        return line.find(part) != std::string::npos;
    }

    std::string bin, dir;
};

TEST_F(EndgameProgram, FirstBootPlaysTheTutorialToTheMainMenu) {
    // A new player: reads and taps through the panels, then drags the apple where the finger
    // shows.
    const std::string script = R"(wait 6
state
tap 568 320
wait 0.5
tap 568 320
wait 0.5
drag 481 207 735 350 10
wait 5
state
wait 0.5
tap 568 320
wait 1
state
drag 481 207 863 455 10
wait 6
state
drag 481 207 560 455 10
wait 5
state
wait 0.5
tap 568 320
wait 1
state
settings
)";
    const auto out = run(script, NOCTELLE_SOURCE_ASSETS);
    // Six state commands and one settings command give one line each. The check is fatal because
    // the code below indexes out[0] to out[6].
    ASSERT_EQ(out.size(), 7u);
    EXPECT_TRUE(has(out[0], "\"LevelXML\":\"M00_01.xml\"") && has(out[0], "\"TutorialStep\":101")) << out[0];
    EXPECT_TRUE(has(out[1], "\"TutorialStep\":107") && has(out[1], "\"TutorialBlocksTouch\":true")) << out[1];
    // M00_03.xml is played second and M00_02.xml third: the steps 201 and 301 follow the order of
    // play, not the file names.
    EXPECT_TRUE(has(out[2], "\"LevelXML\":\"M00_03.xml\"") && has(out[2], "\"TutorialStep\":201")) << out[2];
    EXPECT_TRUE(has(out[3], "\"LevelXML\":\"M00_02.xml\"") && has(out[3], "\"TutorialStep\":301")) << out[3];
    EXPECT_TRUE(has(out[4], "\"TutorialStep\":302")) << out[4];
    EXPECT_FALSE(has(out[5], "\"level\"")) << out[5];
    EXPECT_TRUE(has(out[5], "\"NextSceneId\":1") && has(out[5], "\"GameMode\":1")) << out[5];
    EXPECT_TRUE(has(out[5], "\"scene\":\"MainMenuScene\"") || has(out[5], "\"screen\":\"MainMenuScene\""))
        << out[5];
    EXPECT_TRUE(has(out[6], "\"FirstBootDone\":true")) << out[6];

    std::vector<std::string> tutorial;
    for (const std::string& e : events())
        if (has(e, "\"TUTO_")) tutorial.push_back(e);
    // The order counts as well: TUTO_END comes before TUTO_12_TOUCH_ARROW.
    const std::vector<std::string> expected = {
        R"({"event":"TUTO_1_START","params":"FIRSTBOOT=YES"})",
        R"({"event":"TUTO_2_OWL_TOUCH_ARROW"})",
        R"({"event":"TUTO_3_FROG_TOUCH_ARROW"})",
        R"({"event":"TUTO_4_TOUCH_OWL"})",
        R"({"event":"TUTO_5_SHOOT_APPLE"})",
        R"({"event":"TUTO_6_FROG_KILLED"})",
        R"({"event":"TUTO_7_TOUCH_ARROW"})",
        R"({"event":"TUTO_8_SHOOT_APPLE"})",
        R"({"event":"TUTO_9_BAT_KILLED"})",
        R"({"event":"TUTO_10_SHOOT_APPLE"})",
        R"({"event":"TUTO_END"})",
        R"({"event":"TUTO_12_TOUCH_ARROW"})",
    };
    EXPECT_EQ(tutorial, expected);
}

TEST_F(EndgameProgram, PauseRestartAndResultsThroughTheDriver) {
    // The spot 1056 68 plays three parts: the next button after a win, the skip button after a
    // loss, and the confirmation once the skip question is up. So in the double tap the second tap
    // lands on the confirmation, six frames after the first.
    const std::string script = R"(frames 2
set skipsCount 0
open-level throwers.xml
wait 1
back
state
back
state
# Won with the first apple: the next level is offered.
drag 232 90 82 90 5
wait 8
state
wait 3
tap 1056 68
wait 1
state
# The only apple thrown straight up: lost, the next level still locked, so a skip.
drag 232 90 232 200 5
wait 10
state
wait 3
back
tap 1056 68
state
back
state
# A quick double tap on the skip: the second tap does not confirm the question it opened.
wait 0.5
tap 1056 68
frames 6
tap 1056 68
frames 20
state
tap 1056 68
wait 1
state
settings
# In the tutorial, restart from the pause overlay goes back to the first tutorial level.
open-level M00_02.xml tutorial
wait 1
back
tap 568 180
wait 1
state
)";
    const auto out = run(script, std::string(NOCTELLE_FIXTURES) + "/game/endgame");
    ASSERT_EQ(out.size(), 11u);
    EXPECT_TRUE(has(out[0], "\"PauseShown\":true")) << out[0];
    EXPECT_TRUE(has(out[1], "\"PauseShown\":false")) << out[1];
    EXPECT_TRUE(has(
        out[2], R"("EndGameScene":{"LevelXML":"throwers.xml","NextLevelXML":"oneapple.xml","LevelWon":true)"))
        << out[2];
    EXPECT_TRUE(
        has(out[2], "\"HighScore\":true,\"NewLevelUnlocked\":true,\"NextButton\":true,\"SkipButton\":false"))
        << out[2];
    EXPECT_TRUE(has(out[3], "\"scene\":\"GameScene\"") && has(out[3], "\"LevelXML\":\"oneapple.xml\""))
        << out[3];
    EXPECT_TRUE(has(out[4], "\"LevelWon\":false") && has(out[4], "\"NextButton\":false,\"SkipButton\":true"))
        << out[4];
    // The back pressed before this tap left the results in place; the next one closes only the
    // question.
    EXPECT_TRUE(has(out[5], "\"SkipShown\":true,\"SkipText\":\"Skips left: 0\"")) << out[5];
    EXPECT_TRUE(has(out[6], "\"SkipShown\":false")) << out[6];
    EXPECT_TRUE(has(out[7], "\"scene\":\"EndGameScene\"") && has(out[7], "\"SkipShown\":true")) << out[7];
    EXPECT_TRUE(has(out[8], "\"scene\":\"GameScene\"") && has(out[8], "\"LevelXML\":\"helpnone.xml\""))
        << out[8];
    EXPECT_TRUE(has(out[9], "\"skipsCount\":0") && has(out[9], "\"oneapple.xml_levelStatus\":1")) << out[9];
    EXPECT_TRUE(has(out[9], "\"helpnone.xml_levelStatus\":3")) << out[9]; // opened by the skip, then entered
    EXPECT_TRUE(has(out[10], "\"LevelXML\":\"M00_01.xml\"") && has(out[10], "\"CurrentTutoId\":1"))
        << out[10];
    EXPECT_TRUE(has(out[10], "\"TutorialStep\":101")) << out[10];

    // The log is compared whole here, not filtered as in the first test, so the single
    // EXIT_PAUSE_CONTINUE also shows that the restart and the closed skip question send none.
    const std::vector<std::string> expected = {
        R"({"event":"LAUNCH_LaunchSESSION"})",
        R"({"event":"EXIT_PAUSE_CONTINUE","params":"World1_Level=1;LEVEL=throwers.xml"})",
        R"({"event":"END_LEVEL_throwers.xml","params":"LEVEL=World_1_Level_1;STATUS=WIN;STARS=3;APPLES_USED=1;UNLOCK_NEXT=YES;HIGH_SCORE=YES"})",
        R"({"event":"END_LEVEL_oneapple.xml","params":"LEVEL=World_1_Level_2;STATUS=LOSE;LOSE_SKIP=YES"})",
        R"({"event":"END_TOUCH_SKIP_OK","params":"World1_Level=2;LEVEL=oneapple.xml;SKIPS_LEFT=0"})",
        R"({"event":"TUTO_9_BAT_KILLED"})",
        R"({"event":"TUTO_1_START","params":"FIRSTBOOT=YES"})",
    };
    EXPECT_EQ(events(), expected);
}

} // namespace
} // namespace noctelle
