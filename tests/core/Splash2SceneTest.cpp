/*
 * Plays the boot scene frame by frame, checks which picture stands on stage at each step, then
 * looks at the screen that follows and at the progress left in the store. Each test prepares store
 * and content first, because building the scene already reads the world catalogue and decodes the
 * pictures. The boot then runs up to the frame where the next screen takes over. FirstBootDone
 * decides between the tutorial level and the main menu, and InitDatasDone tells whether the
 * first-run progress has still to be written.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WorldTable.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "core/Splash2Scene.h"
#include "engine/TextureCache.h"
#include "game/GameScene.h"
#include "tests/ui/UiTestEnv.h"

namespace noctelle {
namespace {

// The timeline check is separate from the launch, so that it can also follow a boot scene that was
// built by hand or reached through the loading scene.
class Splash2SceneTest : public UiTest {
  protected:
    // Runs the boot scene as the launch does, then checks its timeline.
    void bootAndCheckTimeline(bool withPictures) {
        eng::Director::instance().runWithScene(Splash2Scene::scene());
        checkTimeline(eng::Director::instance().frames() + 1, withPictures);
    }
    // The timeline to the frame, from the boot scene's first frame on stage (frame 1, the
    // director's frame `first`) to the frame the next screen comes on stage (271).
    void checkTimeline(uint64_t first, bool withPictures) {
        // The director's frame count just before the scene's first frame. Subtracting it from the
        // current count gives the scene's own frame number, whatever ran earlier.
        const uint64_t start = first - 1;
        // Both edges of each picture are listed, its first frame and its last, so a change that
        // comes one frame early or late fails.
        struct Step {
            int frame;
            const char* picture; // suffix of the shown picture
            bool title;
        } steps[] = {
            {1, "Default-568h@2x.png", false}, {119, "Default-568h@2x.png", false},
            {120, "GFX/SP2/SP2.png", false},   {239, "GFX/SP2/SP2.png", false},
            {240, "GFX/SP2/SP3.png", true},    {270, "GFX/SP2/SP3.png", true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.frame);
            // Runs only the frames still missing. From step 1 to step 119 that is 119 - 1 = 118
            // frames.
            frames(s.frame - int(eng::Director::instance().frames() - start));
            auto* splash = dynamic_cast<Splash2Scene*>(screenLayer());
            // An ASSERT leaves this helper only, not the test that called it, and it needs a
            // function that returns void.
            ASSERT_NE(splash, nullptr);
            eng::Sprite* shown = splash->getCurrentSprite();
            // Without picture files no sprite is current, but the scene must stay on stage for the
            // same number of frames.
            if (!withPictures) {
                EXPECT_EQ(shown, nullptr);
                continue;
            }
            ASSERT_NE(shown, nullptr);
            const std::string name = shown->imageName();
            EXPECT_EQ(name.substr(name.size() - std::string(s.picture).size()), s.picture);
            EXPECT_EQ(shown->getPosition(), eng::Vec2(568, 320));
            EXPECT_EQ(shown->getRotation(), s.frame < 120 ? -90.f : 0.f);
            // The titles are counted and not just looked for, so a title added twice fails too.
            int titles = 0;
            for (eng::Node* n : splash->getChildren())
                if (auto* sp = dynamic_cast<eng::Sprite*>(n))
                    titles += sp->imageName().find("SP3_title_en.png") != std::string::npos;
            EXPECT_EQ(titles, s.title ? 1 : 0);
            // A step's picture goes when the next step shows: the main menu's pictures are
            // decoded beside the last step's only.
            const char* gone = s.frame >= 240   ? "GFX/SP2/SP2.png"
                               : s.frame >= 120 ? "Default-568h@2x.png"
                                                : nullptr;
            if (gone) EXPECT_EQ(eng::TextureCache::instance().textureForKey(gone), nullptr) << gone;
        }
        // At frame 270 the splash is still on stage and its successor is only queued; the swap
        // takes place in the next frame.
        EXPECT_NE(eng::Director::instance().nextScene(), nullptr) << "the next screen is waiting";
        frames(1);
        EXPECT_EQ(dynamic_cast<Splash2Scene*>(screenLayer()), nullptr)
            << "frame 271: the next screen is on stage";
    }
};

TEST_F(Splash2SceneTest, FirstRunSetsUpProgressAndStartsTheTutorial) {
    splashPictures();
    Singleton* state = Singleton::getInstance();
    // Mode and tutorial number are set to other values than the expected ones, so the checks below
    // prove that the boot changed them.
    state->setGameMode(GameModeNormal);
    state->setCurrentTutoId(3);
    bootAndCheckTimeline(true);

    EXPECT_EQ(screenClass(), "GameScene");
    EXPECT_EQ(state->getGameMode(), GameModeTutorial);
    EXPECT_EQ(state->getCurrentTutoId(), 1);
    EXPECT_EQ(state->getLevelXML(), "M00_01.xml");
    EXPECT_FALSE(state->getDebugMode());
    // Catalogue and first-run progress.
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 2);
    EXPECT_TRUE(state->getInitDatasDone());
    EXPECT_TRUE(store().getBool("InitDatasDone"));
    EXPECT_EQ(store().getInt("skipsCount"), 3);
    EXPECT_EQ(state->getSavedLevelStatus("M01_01.xml"), LevelStatusUnlocked);
    EXPECT_EQ(state->getSavedLevelStatus("M02_01.xml"), LevelStatusUnlocked);
    EXPECT_EQ(store().getInt("W2.xml_worldStatus"), 1);
    auto methods = host->methods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "callMediaURL"), 1);
}

TEST_F(Splash2SceneTest, LaterRunGoesToTheMainMenuWithoutFirstRunSetUp) {
    splashPictures();
    store().setBool("InitDatasDone", true);
    store().setBool("FirstBootDone", true);
    // 7 differs from the 3 that a first-run set-up writes, so an unwanted set-up would show.
    store().setInt("skipsCount", 7);
    for (const char* world : {"W1.xml", "W2.xml"})
        store().setInt(std::string(world) + "_worldStatus", 1);
    bootAndCheckTimeline(true);

    EXPECT_EQ(screenClass(), "MainMenuScene");
    EXPECT_EQ(store().getInt("skipsCount"), 7);
    // No status was ever stored for this level. Both worlds already have a world status, so the
    // boot must not open their first levels.
    EXPECT_EQ(Singleton::getInstance()->getSavedLevelStatus("M01_01.xml"), LevelStatusLocked);
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 2);
}

// A content update added W2 after the first run: its first level opens at the next boot, W1
// keeps what the player made of it.
TEST_F(Splash2SceneTest, AWorldAddedSinceTheFirstRunOpensItsFirstLevelOnly) {
    store().setBool("InitDatasDone", true);
    store().setBool("FirstBootDone", true);
    // Only W1 gets a world status. W2 has none, and it is the world whose first level the boot
    // must open.
    store().setInt("W1.xml_worldStatus", 1);
    store().setInt("M01_01.xml_levelStatus", LevelStatusLost);
    bootAndCheckTimeline(false);

    Singleton* state = Singleton::getInstance();
    EXPECT_EQ(state->getSavedLevelStatus("M01_01.xml"), LevelStatusLost);
    EXPECT_EQ(state->getSavedLevelStatus("M02_01.xml"), LevelStatusUnlocked);
    EXPECT_EQ(store().getInt("W2.xml_worldStatus"), 1);
    EXPECT_EQ(store().getInt("skipsCount", -1), -1) << "no first-run set-up";
}

TEST_F(Splash2SceneTest, ResetBootsAgainThroughSceneFourteen) {
    splashPictures();
    // InitDatasDone is left unset, so this first boot still writes the starting progress, yet
    // FirstBootDone sends it to the main menu.
    store().setBool("FirstBootDone", true);
    bootAndCheckTimeline(true);
    ASSERT_EQ(screenClass(), "MainMenuScene");

    Singleton* state = Singleton::getInstance();
    state->setDebugMode(false);
    state->resetGameDatas();
    store().setInt("skipsCount", 9); // a first-run set-up would put 3 back
    WorldTable::sharedWorldTable()->emptyWorldTable();
    LoadingScene::goToScene(12, 14);
    // After these six frames the loading scene is still on stage, and the very next frame is the
    // boot scene's frame 1. That is why the timeline starts at frames() + 1.
    frames(6);
    ASSERT_EQ(screenClass(), "LoadingScene");
    checkTimeline(eng::Director::instance().frames() + 1, true);
    EXPECT_EQ(screenClass(), "GameScene") << "the reset cleared FirstBootDone";
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 2) << "catalogue read again";
    // The reset keeps InitDatasDone set, so the second boot leaves the 9 alone although it starts
    // the tutorial again.
    EXPECT_EQ(store().getInt("skipsCount"), 9);
    EXPECT_EQ(state->getGameMode(), GameModeTutorial);
}

TEST_F(Splash2SceneTest, MissingPicturesAndWorldsKeepTheTimeline) {
    // The list must go before the scene is built, since the catalogue is read at that moment. With
    // no worlds at all the set-up still counts as done.
    std::system(("rm -rf '" + root + "/Final_Worlds_List.xml'").c_str());
    bootAndCheckTimeline(false);
    EXPECT_EQ(screenClass(), "GameScene");
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 0);
    EXPECT_TRUE(store().getBool("InitDatasDone"));
}

TEST_F(Splash2SceneTest, EveryPictureOfTheTimelineIsDecodedWhileTheSceneIsBuilt) {
    // Built, then the picture files go: the timeline still shows every step, decoded as the boot
    // scene was built; the catalogue was read then too.
    splashPictures();
    store().setBool("FirstBootDone", true);
    // Built apart from running it, so that the files can be deleted in between. The shared boot
    // helper would do both in one go.
    eng::Scene* boot = Splash2Scene::scene();
    EXPECT_EQ(WorldTable::sharedWorldTable()->getWorldsCount(), 2) << "catalogue read in the build";
    std::system(("rm -rf '" + root + "/GFX/SP2' '" + root + "/Default-568h@2x.png'").c_str());
    eng::Director::instance().runWithScene(boot);
    checkTimeline(eng::Director::instance().frames() + 1, true);
}

} // namespace
} // namespace noctelle
