/*
 * Runs the main menu from its entrance to each screen it leads to, and checks pictures, timing,
 * sounds and the state it hands on. A test opens the menu, which also runs its first frame, and
 * then steps further frames, since positions, sounds and the owl change only as time passes. Tests
 * that tap a button first wait 120 frames, by which time the entrance is over. Outcomes are read
 * from the menu's nodes, the Singleton, the settings store, the director and the recorded sound
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/Button.h"
#include "ui/MainMenuScene.h"

namespace noctelle {
namespace {

class MainMenuSceneTest : public MenusTest {
  protected:
    MainMenuScene* open() { return show<MainMenuScene>(MainMenuScene::scene()); }
    // When each play of the effect happened, in seconds of the menu's life (its first frame on
    // stage, run by open(), is its first 1/60 s), over the next `total` frames.
    std::vector<double> effectTimes(const std::string& file, int total) {
        std::vector<double> out;
        // The menu is one frame older than the loop counter, hence f + 1: a sound heard at f = 20
        // is noted as 21 / 60 = 0.35 s. Comparing the count before and after a frame finds the
        // plays, and two plays within one frame would give a single entry.
        for (int f = 1; f <= total; ++f) {
            const int before = count("playEffect", file);
            frames(1);
            if (count("playEffect", file) > before) out.push_back((f + 1) / 60.0);
        }
        return out;
    }
    static void expectTimes(const std::vector<double>& got, const std::vector<double>& want) {
        // A wrong number of plays ends this helper before the loop can read past the shorter list.
        // It does not end the test that called it.
        ASSERT_EQ(got.size(), want.size());
        // Half a frame of tolerance pins each sound to one frame: 0.93 s is 55.8 frames, and frame
        // 56 at 0.9333 s is the only one near enough.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 0.5 / 60) << i;
    }
};

TEST_F(MainMenuSceneTest, EntranceTimelinePlaysItsSoundsOnTime) {
    MainMenuScene* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(count("playBackgroundMusic", MainMenuScene::kMusic), 1);
    EXPECT_FLOAT_EQ(menu->getOwlAnimLength(), 1.44f) << "36 frames of 0.04 s";
    // Two impacts shake the background; the three panels come in with their sound.
    expectTimes(effectTimes(MainMenuScene::kShockSound, 119), {0.35, 0.93});
    EXPECT_EQ(menu->getChildren().front()->getPosition(), eng::Vec2(568, 320)) << "the shaking ends in place";
    // The 119 frames above and the one run by open() make 2 seconds, so all three panels have come
    // in by now.
    EXPECT_EQ(count("playEffect", MainMenuScene::kPanelSound), 3);
    EXPECT_TRUE(menu->getPlayForeground()->isVisible());
    EXPECT_TRUE(menu->getSoundOffButton()->isVisible()) << "the toggle has grown in at 1.8 s";
    EXPECT_GT(menu->getPlayForeground()->numberOfRunningActions(), 0u) << "the play picture pulses";
}

// After 2 seconds the owl has finished its 1.44 s and cannot have started again, since its
// shortest rest lasts until 2.44 s.
TEST_F(MainMenuSceneTest, PanelsAndTheOwlLoop) {
    MainMenuScene* menu = open();
    eng::Sprite* owl = menu->getOwl();
    ASSERT_NE(owl, nullptr);
    EXPECT_EQ(owl->imageName(), "Noctelle1_Play_crop.0001.png");
    expectTimes(effectTimes(MainMenuScene::kPanelSound, 119), {1.15, 1.45, 1.75});
    // The owl plays once, then rests 1 to 3 whole seconds before it plays again.
    EXPECT_EQ(owl->numberOfRunningActions(), 0u) << "resting after 1.44 s";
    EXPECT_EQ(owl->imageName(), "Noctelle1_Play_crop.0001.png") << "its first frame comes back at the end";
    int restart = 0;
    // Goes on from frame 121 up to 5 seconds. The longest rest ends at 4.44 s, so a restart must
    // show up. Without one, restart stays 0 and the negative pause fails the checks below.
    for (int f = 121; f <= 300 && !restart; ++f) {
        frames(1);
        if (owl->numberOfRunningActions() > 0) restart = f;
    }
    // A restart seen at frame 147 gives 2.45 - 1.44 = 1.01 s, which rounds to 1. The tolerance
    // allows for restarts being noticed only at frame ends.
    const double pause = restart / 60.0 - 1.44;
    EXPECT_NEAR(pause - std::round(pause), 0.0, 1.5 / 60) << "a whole number of seconds: " << pause;
    EXPECT_GE(std::round(pause), 1.0);
    EXPECT_LE(std::round(pause), 3.0);
}

TEST_F(MainMenuSceneTest, SoundToggleFollowsTheStoredSetting) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled);
        // Stored before opening, because the menu sets both volumes from it as it comes up.
        store().setBool("soundIsDisabled", disabled);
        MainMenuScene* menu = open();
        eng::SoundEngine& s = eng::SoundEngine::shared();
        EXPECT_FLOAT_EQ(s.getBackgroundMusicVolume(), disabled ? 0.f : 1.f);
        EXPECT_FLOAT_EQ(s.getEffectsVolume(), disabled ? 0.f : 1.f);
        frames(120);
        // The button shown names what a tap will do, not the present state: with the sound
        // disabled it is the "on" button. Both share one place, so the same tap position serves
        // either case.
        Button* shown = disabled ? menu->getSoundOnButton() : menu->getSoundOffButton();
        Button* other = disabled ? menu->getSoundOffButton() : menu->getSoundOnButton();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(other->isVisible());
        // The visible half switches to the other state.
        tap(56, 70);
        EXPECT_EQ(store().getBool("soundIsDisabled"), !disabled);
        EXPECT_FLOAT_EQ(s.getBackgroundMusicVolume(), disabled ? 1.f : 0.f);
        EXPECT_FALSE(shown->isVisible());
        EXPECT_TRUE(other->isVisible());
        eng::Director::instance().reset();
    }
}

TEST_F(MainMenuSceneTest, BackKeyTwiceComesBackToTheMenuAndTheExitScreenBlocksTheButtons) {
    MainMenuScene* menu = open();
    frames(120);
    Singleton* state = Singleton::getInstance();
    // The exit screen and the menu's content trade places: whichever is not in use is parked at
    // (-4000, -4000), and a second back key swaps them again.
    eng::Director::instance().queueBackKey();
    frames(1);
    EXPECT_TRUE(menu->isExitShown());
    EXPECT_EQ(menu->getExitScreen()->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(menu->getContentRoot()->getPosition(), eng::Vec2(-4000, -4000));
    // The menu's own buttons do nothing meanwhile, whoever calls them.
    for (auto callback :
         {&MainMenuScene::startNormalMode, &MainMenuScene::startTuto, &MainMenuScene::changeScene}) {
        // Calling the handlers directly gets past the parked content, which touches could not
        // reach anyway, so this checks the guard inside each handler. The parameter 13 is the
        // scene id that the tutorial leads to.
        ButtonItem* item = ButtonItem::buttonItemWithImage("GFX/Common/bt_back", nullptr, nullptr, false);
        item->setIntParam(13);
        (menu->*callback)(item);
    }
    // Longer than the 8 frames in which other tests see a scene change completed, so a change
    // wrongly begun would show.
    frames(10);
    EXPECT_EQ(screenClass(), "MainMenuScene");
    EXPECT_EQ(state->getLevelXML(), "") << "the tutorial did not pick its level";

    eng::Director::instance().queueBackKey();
    frames(1);
    EXPECT_FALSE(menu->isExitShown());
    EXPECT_EQ(menu->getExitScreen()->getPosition(), eng::Vec2(-4000, -4000));
    EXPECT_EQ(menu->getContentRoot()->getPosition(), eng::Vec2(0, 0));
    // The play button works again once the exit screen is closed, so the block does not outlast
    // it.
    tap(460, 155); // play
    EXPECT_EQ(state->getNextSceneId(), 4);
}

TEST_F(MainMenuSceneTest, ExitScreenYesEndsTheGameAndNoClosesIt) {
    MainMenuScene* menu = open();
    frames(120);
    menu->showExitScreen();
    tap(852, 140);
    EXPECT_FALSE(menu->isExitShown());
    menu->showExitScreen();
    // Neither showing the exit screen nor answering "no" may end the game; that is left to the
    // "yes" tap that follows.
    EXPECT_FALSE(eng::Director::instance().isEnded());
    tap(284, 140);
    EXPECT_TRUE(eng::Director::instance().isEnded());
}

TEST_F(MainMenuSceneTest, EachButtonLeadsToItsScreenAndOnlyPlayAndTutorialStopTheMusic) {
    struct Case {
        float x, y;
        int target;
        bool stopsMusic;
        const char* screen;
    } cases[] = {
        {460, 155, 4, true, "WorldSelectorScene"},
        {1012, 307, 13, true, "GameScene"},
        {1008, 478, 10, false, "FriendsScene"},
        {1014, 165, 12, false, "OptionsScene"},
    };
    Singleton* state = Singleton::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Marker values that show what each button touches. Play and tutorial switch debug mode
        // off, the tutorial alone also picks its level and sets the tutorial id to 1, and the
        // other two buttons leave all three as they are.
        state->setDebugMode(true);
        state->setLevelXML("A01.xml");
        state->setCurrentTutoId(3);
        open();
        frames(120);
        // The music started on opening and the entrance sounds are dropped from the record, so the
        // counts below cover the tap and what follows.
        sound->clear();
        tap(c.x, c.y);
        EXPECT_EQ(state->getPreviousSceneId(), 1);
        EXPECT_EQ(state->getNextSceneId(), c.target);
        EXPECT_EQ(calls("stopBackgroundMusic"), c.stopsMusic ? 1 : 0);
        EXPECT_EQ(state->getDebugMode(), !(c.target == 4 || c.target == 13));
        EXPECT_EQ(state->getLevelXML(), c.target == 13 ? "M00_01.xml" : "A01.xml");
        EXPECT_EQ(state->getCurrentTutoId(), c.target == 13 ? 1 : 3);
        // For the tutorial the test stops at the requested scene id and the state; the other
        // targets are followed until their screen is on stage.
        if (c.target != 13) {
            frames(8);
            EXPECT_EQ(screenClass(), c.screen);
            EXPECT_EQ(count("unloadEffect", MainMenuScene::kShockSound), 1) << "the menu left the stage";
            EXPECT_EQ(count("unloadEffect", MainMenuScene::kPanelSound), 1);
            EXPECT_GE(calls("stopAllEffects"), 1);
        }
        eng::Director::instance().reset();
    }
}

TEST_F(MainMenuSceneTest, ComingBackFromOptionsKeepsTheMusicPlaying) {
    open();
    frames(60);
    LoadingScene::goToScene(1, 12);
    frames(8);
    ASSERT_EQ(screenClass(), "OptionsScene");
    LoadingScene::goToScene(12, 1);
    frames(8);
    ASSERT_EQ(screenClass(), "MainMenuScene");
    // The record was never cleared, so it spans both visits to the menu: the second one found its
    // music playing and did not start it again.
    EXPECT_EQ(count("playBackgroundMusic", MainMenuScene::kMusic), 1);
    EXPECT_EQ(calls("stopBackgroundMusic"), 0);
    EXPECT_TRUE(eng::SoundEngine::shared().isBackgroundMusicPlaying());
}

} // namespace
} // namespace noctelle
