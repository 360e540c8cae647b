// The built program on the shipped assets, walked through the menus the way a player goes:
// main menu, world selector, level selector, a level, its results, the next level, and back
// out through the level selector and the world selector to the main menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class MenusFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = std::string(NOCTELLE_BIN_DIR) + "/noctelle";
        if (!std::ifstream(bin)) GTEST_SKIP() << "the noctelle program is not built";
        char tmpl[] = "/tmp/noctelle-menus-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (!dir.empty() && std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    std::vector<std::string> run(const std::string& script) {
        std::ofstream(dir + "/script.txt") << script;
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin + "' --headless --data '" +
                          dir + "/data' --assets '" NOCTELLE_SOURCE_ASSETS "' --script '" + dir +
                          "/script.txt' > '" + dir + "/out.txt' 2> /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(dir + "/out.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    static bool has(const std::string& line, const std::string& part) {
        return line.find(part) != std::string::npos;
    }
    long fileSize(const std::string& name) const {
        std::ifstream f(dir + "/" + name, std::ios::binary | std::ios::ate);
        return f ? static_cast<long>(f.tellg()) : -1;
    }

    std::string bin, dir;
};

TEST_F(MenusFlow, FromTheMainMenuToALevelItsResultsTheNextLevelAndBack) {
    // Past the tutorial, with the second level already open so that the results offer it.
    std::string script = "set FirstBootDone true\nset M01_02.xml_levelStatus 4\nframes 420\n"
                         "state\nscreenshot " +
                         dir +
                         "/1_menu.png\n"
                         "tap 460 155\nframes 30\nstate\nscreenshot " +
                         dir +
                         "/2_worlds.png\n"
                         "tap 568 285\nframes 30\nstate\nscreenshot " +
                         dir +
                         "/3_levels.png\n"
                         "tap 114 210\nframes 60\nstate\n";
    // Four apples thrown away backwards lose the level.
    for (int i = 0; i < 4; ++i)
        script += "drag 192 208 100 208 12\nframes 300\n";
    script += "frames 600\nstate\nscreenshot " + dir +
              "/4_results.png\n"
              "tap 1056 68\nframes 60\nstate\n"
              "tap 56 590\nframes 30\ntap 384 180\nframes 60\nstate\nscreenshot " +
              dir +
              "/5_levels.png\n"
              "tap 70 572\nframes 30\nstate\nscreenshot " +
              dir +
              "/6_worlds.png\n"
              "tap 70 572\nframes 150\nstate\nscreenshot " +
              dir + "/7_menu.png\n";
    const auto lines = run(script);
    ASSERT_EQ(lines.size(), 9u);
    const char* const scenes[] = {"MainMenuScene",      "WorldSelectorScene", "LevelSelectorScene",
                                  "GameScene",          "EndGameScene",       "GameScene",
                                  "LevelSelectorScene", "WorldSelectorScene", "MainMenuScene"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(has(lines[i], std::string("\"scene\":\"") + scenes[i] + "\""))
            << i << ": " << lines[i].substr(0, 300);
    EXPECT_TRUE(has(lines[3], "\"LevelName\":\"M01_01\""));
    EXPECT_TRUE(has(lines[4], "\"NextButton\":true")) << lines[4];
    EXPECT_TRUE(has(lines[5], "\"LevelName\":\"M01_02\""));
    // Back from the second level: its page, the first level's loss on record.
    EXPECT_TRUE(has(lines[6], "\"CurrentPage\":0,") && has(lines[6], "\"SelectedLevel\":1,")) << lines[6];
    EXPECT_TRUE(has(lines[6], "{\"LevelXML\":\"M01_01.xml\",\"Status\":1,")) << lines[6];
    EXPECT_TRUE(has(lines[7], "\"CurrentPage\":0,")) << lines[7];
    for (const char* shot : {"1_menu.png", "2_worlds.png", "3_levels.png", "4_results.png", "5_levels.png",
                             "6_worlds.png", "7_menu.png"})
        EXPECT_GT(fileSize(shot), 10000) << shot;
}

TEST_F(MenusFlow, AQuickDoubleTapOpensOneScreenNotTwo) {
    // A player's double tap (the second tap 8 frames after the first) on Play, on a world card
    // over an open level's icon, and on the level list's back button: the second tap lands on
    // the screen the first one opened, and goes nowhere.
    const std::string twice = "frames 6\n";
    const std::string script = "set FirstBootDone true\nset M01_03.xml_levelStatus 4\nframes 420\n"
                               "tap 460 155\n" +
                               twice +
                               "tap 460 155\nframes 60\nstate\n"
                               "tap 568 210\n" +
                               twice +
                               "tap 568 210\nframes 60\nstate\n"
                               "tap 70 572\n" +
                               twice + "tap 70 572\nframes 60\nstate\n";
    const auto out = run(script);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(has(out[0], "\"scene\":\"WorldSelectorScene\"")) << out[0];
    EXPECT_TRUE(has(out[1], "\"scene\":\"LevelSelectorScene\"")) << out[1];
    EXPECT_TRUE(has(out[2], "\"scene\":\"WorldSelectorScene\"")) << out[2];
}

} // namespace
