/*
 * Starts the game application inside the test process and steps it frame by frame, then does the
 * same with the built program through a script. The in-process tests share one pattern: launch()
 * sets the frame size and starts the app, frames() lets time pass, and the Singleton, the Director
 * and the recorded sound and host calls show the result. Relaunch tests drop the app and reset the
 * Director but keep the Singleton, as when a host restarts its activity in a living process. The
 * program tests compare the lines it prints.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "content/WorldReader.h"
#include "core/AppDelegate.h"
#include "core/Singleton.h"
#include "engine/DriverHooks.h"
#include "engine/MenuItemFont.h"
#include "game/GameScene.h"
#include "tests/ui/UiTestEnv.h"
#include "ui/OptionsScene.h"

namespace noctelle {
namespace {

class AppDelegateTest : public UiTest {
  protected:
    // The frame size has to be set first, because launching classifies the screen by it.
    void launch(const eng::Size& frame) {
        eng::Director::instance().setFrameSize(frame);
        // The new application is built before the assignment destroys an old one, so a test that
        // launches twice resets app in between.
        app = createGameApplication();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    std::unique_ptr<eng::Application> app;
};

// Sizes must match exactly, in either orientation: 1024 by 767 misses by one pixel and falls back
// to id 3, type 1, as does an empty frame.
TEST(AppDelegate, ClassifiesFrameSizesInBothOrientations) {
    struct Case {
        float w, h;
        int id, type;
    } cases[] = {
        {1024, 768, 1, 2}, {2048, 1536, 2, 2}, {1136, 640, 5, 1}, {960, 640, 4, 1},
        {1280, 720, 3, 1}, {1024, 767, 3, 1},  {0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            eng::Size frame = turned ? eng::Size(c.h, c.w) : eng::Size(c.w, c.h);
            SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)));
            ScreenClass s = AppDelegate::screenClassForFrameSize(frame);
            EXPECT_EQ(s.deviceId, c.id);
            EXPECT_EQ(s.deviceType, c.type);
        }
    }
}

TEST_F(AppDelegateTest, LaunchSetsUpTheGameAndRunsTheBootScene) {
    splashPictures();
    // A different interval beforehand proves that the launch itself sets 1/60.
    eng::Director::instance().setAnimationInterval(0.5);
    launch(eng::Size(768, 1024));
    Singleton* state = Singleton::getInstance();
    EXPECT_EQ(eng::Application::current(), app.get());
    EXPECT_EQ(state->getDeviceID(), 1);
    EXPECT_EQ(state->getDeviceType(), 2);
    EXPECT_EQ(state->getGroupName(), "FromEditor/XANU_LIVE");
    // The game's coordinates stay 1136 by 640 although the frame is 768 by 1024.
    EXPECT_EQ(eng::Director::instance().getWinSize(), eng::Size(1136, 640));
    EXPECT_DOUBLE_EQ(eng::Director::instance().animationInterval(), 1.0 / 60.0);
    EXPECT_EQ(eng::MenuItemFont::defaultFontName(), "BradBunR.ttf");
    ASSERT_FALSE(host->calls.empty());
    EXPECT_EQ(host->calls.front().method, "flurryLogEvent");
    EXPECT_EQ(host->calls.front().args, (std::vector<std::string>{"LAUNCH_LaunchSESSION"}));
    // The boot scene is looked at after one frame has run.
    frames(1);
    EXPECT_EQ(screenClass(), "Splash2Scene");

    // What the headless driver reads and asks of the game.
    eng::DriverHooks& hooks = eng::DriverHooks::instance();
    EXPECT_TRUE(hooks.hasStateProvider("singleton"));
    // The hook is called on the next line, so an unset one must end the test here.
    ASSERT_TRUE(hooks.textHook());
    EXPECT_NE(hooks.textHook()("loadingTxt").find("Loading..."), std::string::npos);
    ASSERT_TRUE(hooks.gotoHook());
    ASSERT_TRUE(hooks.openLevelHook());
}

TEST_F(AppDelegateTest, BackgroundPausesEverythingUntilForeground) {
    launch(eng::Size(1136, 640));
    frames(1);
    // Drops the calls made by the launch, so that the list below holds just those of the pause and
    // the return.
    sound->clear();
    app->applicationDidEnterBackground();
    EXPECT_TRUE(eng::Director::instance().isAnimationStopped());
    const uint64_t at = eng::Director::instance().frames();
    frames(10);
    EXPECT_EQ(eng::Director::instance().frames(), at) << "no time passes in the background";
    app->applicationWillEnterForeground();
    EXPECT_FALSE(eng::Director::instance().isAnimationStopped());
    std::vector<std::string> ops;
    for (const auto& c : sound->calls)
        ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects",
                                             "resumeBackgroundMusic", "resumeAllEffects"}));
    frames(1);
    EXPECT_EQ(eng::Director::instance().frames(), at + 1);
}

TEST_F(AppDelegateTest, ALaunchAgainInTheSameProcessKeepsTheSoundOff) {
    // The player turned the sound off, left, and the host made its activity again in the same
    // process: the game state lives on, the sound engine is a new one.
    store().setBool("initSettingsDone", true);
    // The settings go into the store before the launch, which is what applies them to the volumes.
    store().setBool("soundIsDisabled", true);
    launch(eng::Size(1136, 640));
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0.f);
    app.reset();
    eng::Director::instance().reset();
    // The installed pointer owns the engine and replaces the previous one, so the fixture's raw
    // pointer has to move to the new engine before the next launch.
    sound = new eng::RecordingSoundEngine();
    eng::SoundEngine::install(std::unique_ptr<eng::SoundEngine>(sound));
    launch(eng::Size(1136, 640));
    EXPECT_FLOAT_EQ(sound->getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0.f);
    // The second launch silences the new engine without altering the saved choice.
    EXPECT_TRUE(store().getBool("soundIsDisabled"));
}

TEST_F(AppDelegateTest, ALaunchAgainInTheSameProcessSpeaksTheDevicesLanguageOfNow) {
    // The player changed the phone's language: the host makes its activity again, in the same
    // process, and the game must speak the new language.
    ASSERT_EQ(std::system(("mkdir -p '" + root + "/locale/fr'").c_str()), 0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // launch.
    std::ofstream(root + "/locale/fr/localizable.strings") << "\"loadingTxt\" = \"Chargement...\";\n";
    launch(eng::Size(1136, 640));
    // The French file alone changes nothing; the language in use decides.
    EXPECT_EQ(Singleton::getInstance()->gLocalizedString("loadingTxt"), "Loading...");
    app.reset();
    eng::Director::instance().reset();
    // Set between the runs, so a language code or texts kept from the first launch would show up
    // as a failure.
    eng::Application::setLanguageOverride("fr");
    launch(eng::Size(1136, 640));
    EXPECT_EQ(Singleton::getInstance()->getLocaCode(), "fr");
    EXPECT_EQ(Singleton::getInstance()->gLocalizedString("loadingTxt"), "Chargement...");
}

TEST_F(AppDelegateTest, ALaunchAgainInTheSameProcessForgetsTheThrowersOfARestart) {
    // The last run ended in a level just restarted from its pause overlay: its throwers' records
    // wait for the reloaded level. A new start opens no level: the first level played after it
    // must not take another level's throwers.
    launch(eng::Size(1136, 640));
    // This pointer stays valid for the second launch because the Singleton is not rebuilt.
    Singleton* state = Singleton::getInstance();
    state->saveAccessoryDatas(6, 7, 4.f, 0.5f);
    state->setIGInitAccessoriesDatas(true);
    app.reset();
    eng::Director::instance().reset();
    launch(eng::Size(1136, 640));
    // Flag and records must both go: either one left over would carry the old level's state into
    // the next.
    EXPECT_FALSE(state->getIGInitAccessoriesDatas());
    EXPECT_EQ(state->getAccessoriesDatasCount(), 0);
}

TEST_F(AppDelegateTest, ComingBackToAPausedLevelLeavesItsSoundPaused) {
    launch(eng::Size(1136, 640));
    frames(1);
    ASSERT_EQ(AppDelegate::openLevel("M01_02.xml", false), "");
    GameScene* level = nullptr;
    // The level opens by way of the loading scene, so the search repeats for up to 60 frames until
    // a GameScene is a child of the running scene.
    for (int i = 0; i < 60 && !level; ++i) {
        frames(1);
        for (eng::Node* c : eng::Director::instance().runningScene()->getChildren())
            if (auto* g = dynamic_cast<GameScene*>(c)) level = g;
    }
    ASSERT_NE(level, nullptr);
    level->showPauseOverlay();
    sound->clear();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    std::vector<std::string> ops;
    for (const auto& c : sound->calls)
        ops.push_back(c.op);
    // The return to the foreground adds no resume calls while the overlay is up; hiding it brings
    // the music back.
    EXPECT_EQ(ops, (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}))
        << "the pause overlay is still up";
    level->hidePauseOverlay();
    EXPECT_FALSE(sound->files("resumeBackgroundMusic").empty());
}

TEST_F(AppDelegateTest, DriverCommandsChangeScreenThroughTheLoadingScene) {
    launch(eng::Size(1136, 640));
    frames(1); // the boot scene's first frame reads the catalogue
    Singleton* state = Singleton::getInstance();
    // The cases share one game state, so their order matters: the tutorial level belongs to no
    // world and keeps world 2 from the case before it.
    struct Case {
        const char* file;
        bool tutorial;
        int sceneId, gameMode, tutoId, worldId;
        const char* worldXML;
    } cases[] = {
        {"M02_01.xml", false, 3, GameModeNormal, 1, 2, "W2.xml"},
        {"M00_03.xml", true, 13, GameModeTutorial, 2, 2, "W2.xml"}, // no world lists it: kept
        {"M01_02.xml", false, 3, GameModeNormal, 2, 1, "W1.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int before = state->getNextSceneId();
        // An empty answer means success; a refused request, such as an empty file name, returns
        // some text.
        EXPECT_EQ(AppDelegate::openLevel(c.file, c.tutorial), "");
        EXPECT_EQ(state->getLevelXML(), c.file);
        EXPECT_EQ(state->getPreviousSceneId(), before);
        EXPECT_EQ(state->getNextSceneId(), c.sceneId);
        EXPECT_EQ(state->getSelectedWorldID(), c.worldId);
        EXPECT_EQ(state->getWorldXML(), c.worldXML);
        EXPECT_EQ(state->getCurrentTutoId(), c.tutoId);
        // One frame puts the loading scene up and six more reach the level.
        frames(1);
        EXPECT_EQ(screenClass(), "LoadingScene");
        frames(6);
        EXPECT_EQ(screenClass(), "GameScene");
        EXPECT_EQ(state->getGameMode(), c.gameMode);
    }
    EXPECT_NE(AppDelegate::openLevel("", false), "");

    EXPECT_EQ(AppDelegate::gotoScene(12), "");
    // The last case left the game in scene 3, which now becomes the previous one.
    EXPECT_EQ(state->getPreviousSceneId(), 3);
    frames(7);
    auto* options = dynamic_cast<OptionsScene*>(screenLayer());
    ASSERT_NE(options, nullptr);
    // Its back key leads back to the main menu.
    options->keyBackClicked();
    EXPECT_EQ(state->getPreviousSceneId(), 12);
    EXPECT_EQ(state->getNextSceneId(), 1);
}

} // namespace
} // namespace noctelle

namespace noctelle {
namespace {

// The built program on the shipped assets, as the README's headless commands run it.
class AppDelegateProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = std::string(NOCTELLE_BIN_DIR) + "/noctelle";
        // Skipping here keeps the test body from running, but TearDown still follows, with dir
        // empty.
        if (!std::ifstream(bin)) GTEST_SKIP() << "the noctelle program is not built";
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/noctelle-boot-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // A folder that cannot be removed does not fail the test; the empty branch just consumes
        // the result.
        if (!dir.empty() && std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // The answer lines of one headless run on the shared data folder.
    std::vector<std::string> run(const std::string& script) {
        // Closed at the end of the statement, before the program opens the script.
        std::ofstream(dir + "/script.txt") << script;
        // The data folder is the same for each run within a test, so settings saved by one run are
        // there for the next. The dummy drivers make a display and a sound device unnecessary, and
        // dropping stderr keeps log text out of the answers.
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

    std::string bin, dir;
};

TEST_F(AppDelegateProgram, BootsToTheTutorialThenToTheMainMenu) {
    // Fresh data folder: three splash steps, then the first tutorial level.
    auto lines =
        run("frames 1\nstate\nframes 119\nnodes\nframes 120\nnodes\nframes 30\nstate\nframes 1\nstate\n");
    // Only state and nodes print a line here, so the five lines belong to frames 1, 120, 240, 270
    // and 271.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(has(lines[0], "\"frame\":1,") && has(lines[0], "\"scene\":\"Splash2Scene\"")) << lines[0];
    EXPECT_TRUE(has(lines[1], "GFX/SP2/SP2.png")) << "frame 120";
    EXPECT_TRUE(has(lines[2], "GFX/SP2/SP3.png") && has(lines[2], "SP3_title_en.png")) << "frame 240";
    // Frame 270 is the last of the boot scene; one more frame changes the screen.
    EXPECT_TRUE(has(lines[3], "\"frame\":270,") && has(lines[3], "\"scene\":\"Splash2Scene\"")) << lines[3];
    EXPECT_TRUE(has(lines[4], "\"frame\":271,") && has(lines[4], "\"scene\":\"GameScene\"")) << lines[4];
    EXPECT_TRUE(has(lines[4], "\"GameMode\":1") && has(lines[4], "\"LevelXML\":\"M00_01.xml\"")) << lines[4];

    // Once the tutorial is done the boot ends in the main menu; a level opens through scene 3.
    run("set FirstBootDone true\n");
    // FirstBootDone comes from the data folder written by the run before. After open-level, six
    // frames still show the loading scene and the seventh shows the level, the same count as in
    // the in-process test.
    lines = run("frames 271\nstate\nopen-level M01_01.xml\nframes 6\nstate\nframes 1\nstate\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(has(lines[0], "\"scene\":\"MainMenuScene\"")) << lines[0];
    EXPECT_TRUE(has(lines[1], "\"scene\":\"LoadingScene\"") && has(lines[1], "\"NextSceneId\":3"))
        << lines[1];
    EXPECT_TRUE(has(lines[2], "\"scene\":\"GameScene\"") && has(lines[2], "\"GameMode\":2")) << lines[2];
}

} // namespace
} // namespace noctelle
