// GameScene tutorial: the three tutorial levels walked with a new player's touches, what moves a
// step on (the jump to the first-kill panel included), a missed throw sending the player back to
// the owl, the end of the first boot, and a level's own help panel.
#include <gtest/gtest.h>

#include "engine/TextureCache.h"

#include "EndgameTestEnv.h"
#include "engine/Touch.h"

namespace noctelle {
namespace {

class GameSceneTutorialTest : public EndgameTest {
  protected:
    GameScene* tutorial(int id, const std::string& level) {
        state()->setGameMode(GameModeTutorial);
        state()->setCurrentTutoId(id);
        return open(level);
    }
    // A tap through the director, so that the tap catcher's menu sees it, by a player who has
    // read the panel (a tap in a panel's first 0.3 s is no answer to it).
    static void tap(const eng::Vec2& p) {
        seconds(0.3f);
        quickTap(p);
    }
    static void quickTap(const eng::Vec2& p) {
        eng::Director::instance().queueTouch(eng::TouchPhase::Began, 1, p);
        steps(1);
        eng::Director::instance().queueTouch(eng::TouchPhase::Ended, 1, p);
        steps(1);
    }
    // The throw that reaches the bug: the finger pulled 150 units straight back from the apple.
    void killingThrow(GameScene* s) {
        const eng::Vec2 z = zoneCentre(s);
        down(s, z);
        move(s, z - eng::Vec2(60.f, 0.f));
        move(s, z - eng::Vec2(150.f, 0.f));
        up(s, z - eng::Vec2(150.f, 0.f));
    }
    // Runs frames until `done` holds (at most `limit` seconds); whether it did.
    template <class F> static bool until(F done, float limit = 8.f) {
        for (int i = 0; i < static_cast<int>(limit * 60.f); ++i) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }
    static GameElement* bug(GameScene* s) { return s->Elements[s->NuisanceIndexes.at(0)]; }
    std::vector<std::string> tutoEvents() const { return eventsStartingWith("TUTO_"); }
};

TEST_F(GameSceneTutorialTest, FirstLevelWalkedWithANewPlayersTouches) {
    GameScene* s = tutorial(1, "M00_01.xml");
    runOnStage(s);

    // 101: only the owl; every touch but the tap waits.
    EXPECT_EQ(s->TutorialStep, 101);
    EXPECT_FALSE(bug(s)->getGEVisible());
    EXPECT_TRUE(s->TutorialBlocksTouch);
    EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_EQ(s->TutoTapCatcher->getPosition(), eng::Vec2(568.f, 320.f));
    EXPECT_EQ(s->TutoPanel->getPosition(), eng::Vec2(568.f, 86.f));
    EXPECT_EQ(s->TutoPanelText->getString(), "This is the owl.");
    EXPECT_EQ(s->ProjectileIndex, -1);
    EXPECT_EQ(s->PauseButton->getPosition(), eng::Vec2(-4000.f, -4000.f)); // no pause on first boot
    EXPECT_FALSE(down(s, zoneCentre(s)));
    EXPECT_EQ(s->TutorialStep, 101);

    tap(eng::Vec2(1000.f, 600.f));
    EXPECT_EQ(s->TutorialStep, 102);
    EXPECT_TRUE(bug(s)->getGEVisible());
    EXPECT_TRUE(s->TutorialBlocksTouch);

    tap(eng::Vec2(300.f, 300.f));
    EXPECT_EQ(s->TutorialStep, 103);
    EXPECT_FALSE(s->TutorialBlocksTouch);
    EXPECT_EQ(s->TutoTapCatcher->getPosition(), eng::Vec2(-4000.f, -4000.f));
    ASSERT_NE(s->ProjectileIndex, -1);
    EXPECT_TRUE(s->ProjectileReady);
    EXPECT_TRUE(s->TimesSign->isVisible());
    EXPECT_TRUE(s->AppleIcon->isVisible());

    // Putting the finger on the apple is enough for 104; a long enough pull for 105.
    const eng::Vec2 z = zoneCentre(s);
    ASSERT_TRUE(down(s, z));
    EXPECT_EQ(s->TutorialStep, 104);
    EXPECT_EQ(s->TutoPanel->getPosition(), eng::Vec2(568.f, 560.f));
    EXPECT_GT(s->TutoFinger->numberOfRunningActions(), 0u);
    move(s, z - eng::Vec2(60.f, 0.f));
    EXPECT_EQ(s->TutorialStep, 104);
    move(s, z - eng::Vec2(150.f, 0.f));
    EXPECT_EQ(s->TutorialStep, 105);
    EXPECT_EQ(s->ShotsUsed, 0);
    up(s, z - eng::Vec2(150.f, 0.f));
    EXPECT_EQ(s->TutorialStep, 106);
    EXPECT_EQ(s->TutoFinger->getPosition(), eng::Vec2(-4000.f, -4000.f));
    EXPECT_EQ(s->TutoPanel->getPosition(), eng::Vec2(-4000.f, -4000.f));

    // The bug is hit; once the owl has cheered, the first-kill panel waits for a tap.
    ASSERT_TRUE(until([&] { return s->TutorialStep == 107; }));
    EXPECT_TRUE(s->LevelOver);
    EXPECT_TRUE(s->TutorialBlocksTouch);
    EXPECT_EQ(s->TutoPanelText->getString(), "Got it!");

    tap(eng::Vec2(568.f, 320.f));
    EXPECT_EQ(state()->getCurrentTutoId(), 2);
    EXPECT_EQ(state()->getLevelXML(), "M00_03.xml");
    EXPECT_EQ(state()->getNextSceneId(), 13);
    EXPECT_EQ(state()->getPreviousSceneId(), 13);
    throughLoading();
    GameScene* next = runningLayer<GameScene>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->TutorialStep, 201);

    const std::vector<std::string> expected = {
        "TUTO_1_START|FIRSTBOOT=YES", "TUTO_2_OWL_TOUCH_ARROW", "TUTO_3_FROG_TOUCH_ARROW", "TUTO_4_TOUCH_OWL",
        "TUTO_5_SHOOT_APPLE",         "TUTO_6_FROG_KILLED",     "TUTO_7_TOUCH_ARROW"};
    EXPECT_EQ(tutoEvents(), expected);
    EXPECT_FALSE(store().getBool("FirstBootDone"));
}

TEST_F(GameSceneTutorialTest, SecondAndThirdLevelsEndTheFirstBootOnTheMainMenu) {
    GameScene* s = tutorial(2, "M00_03.xml");
    runOnStage(s);
    EXPECT_EQ(s->TutorialStep, 201);
    EXPECT_TRUE(s->ProjectileReady); // the second level hands out its apple at once
    // The counter reads "X 3" as in the first level, not a bare "3" beside the apple.
    EXPECT_TRUE(s->TimesSign->isVisible());
    EXPECT_TRUE(s->AppleIcon->isVisible());
    EXPECT_GT(s->TutoFinger->numberOfRunningActions(), 0u);
    killingThrow(s);
    ASSERT_TRUE(until([&] { return !bug(s)->getGEIsActivated(); }));
    // The finger goes with the bug.
    EXPECT_EQ(s->TutoFinger->numberOfRunningActions(), 0u);
    EXPECT_EQ(s->TutoFinger->getPosition(), eng::Vec2(-4000.f, -4000.f));
    ASSERT_TRUE(until([] { return eng::Director::instance().nextScene() != nullptr; }));
    EXPECT_EQ(state()->getCurrentTutoId(), 3);
    EXPECT_EQ(state()->getLevelXML(), "M00_02.xml");
    EXPECT_EQ(state()->getNextSceneId(), 13);

    throughLoading();
    s = runningLayer<GameScene>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TutorialStep, 301);
    EXPECT_TRUE(s->TimesSign->isVisible());
    ASSERT_TRUE(s->TutoTrace);
    EXPECT_EQ(s->TutoTrace->getParent(), s->WorldRoot.get());
    EXPECT_EQ(s->TutoTrace->getPosition(), eng::Vec2(481.f, 207.f));
    EXPECT_EQ(s->TutoTrace->getRotation(), -70.f);
    EXPECT_EQ(s->TutoTrace->getOpacity(), 178);

    killingThrow(s);
    ASSERT_TRUE(until([&] { return s->TutorialStep == 302; }));
    EXPECT_TRUE(s->TutorialBlocksTouch);
    EXPECT_EQ(s->TutoTrace->getPosition(), eng::Vec2(-4000.f, -4000.f));
    EXPECT_FALSE(store().getBool("FirstBootDone"));

    tap(eng::Vec2(568.f, 320.f));
    EXPECT_TRUE(store().getBool("FirstBootDone"));
    EXPECT_EQ(state()->getPreviousSceneId(), 13);
    EXPECT_EQ(state()->getNextSceneId(), 1);
    throughLoading();
    eng::Layer* menu = runningLayer<eng::Layer>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->className(), "MainMenuScene");

    const std::vector<std::string> expected = {"TUTO_7_TOUCH_ARROW", "TUTO_8_SHOOT_APPLE",
                                               "TUTO_9_BAT_KILLED",  "TUTO_10_SHOOT_APPLE",
                                               "TUTO_END",           "TUTO_12_TOUCH_ARROW"};
    EXPECT_EQ(tutoEvents(), expected);
}

TEST_F(GameSceneTutorialTest, FirstThrowThatKillsBeforeTheWaitStepGoesToTheFirstKillPanel) {
    // With one apple the tutorial hands the same apple back, so the throw leaves step 105 as it is.
    GameScene* s = tutorial(1, "oneapple.xml");
    runOnStage(s);
    tap(eng::Vec2(568.f, 320.f));
    tap(eng::Vec2(568.f, 320.f));
    ASSERT_EQ(s->TutorialStep, 103);
    killingThrow(s);
    EXPECT_EQ(s->TutorialStep, 105);
    ASSERT_TRUE(until([&] { return s->TutorialStep != 105; }));
    EXPECT_EQ(s->TutorialStep, 107);
    EXPECT_TRUE(s->LevelOver);
}

TEST_F(GameSceneTutorialTest, WhatMovesEachStepOn) {
    struct Case {
        int step;
        bool over, aiming;
        float distance;
        int shots;
        bool moved;
        int after;
    };
    const Case cases[] = {
        {103, false, false, 0.f, 0, false, 103},  {103, false, true, 0.f, 0, true, 104},
        {103, false, false, 0.f, 1, true, 104},   {103, true, false, 0.f, 0, true, 107},
        {104, false, true, 99.f, 0, false, 104},  {104, false, true, 100.f, 0, true, 105},
        {104, false, false, 0.f, 1, true, 105},   {104, true, false, 0.f, 0, true, 107},
        {105, false, true, 150.f, 0, false, 105}, {105, false, false, 0.f, 1, true, 106},
        {105, true, false, 0.f, 1, true, 107},    {106, false, false, 0.f, 1, false, 106},
        {106, true, false, 0.f, 1, true, 107},    {201, false, false, 0.f, 1, false, 201},
        {301, true, false, 0.f, 1, true, 302},    {107, true, true, 200.f, 1, false, 107},
        {302, true, false, 0.f, 1, false, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " over " << c.over << " shots " << c.shots);
        GameScene* s = tutorial(1, "M00_01.xml");
        s->TutorialStep = c.step;
        s->LevelOver = c.over;
        s->AimingInProgress = c.aiming;
        s->AimDistance = c.distance;
        s->ShotsUsed = c.shots;
        EXPECT_EQ(s->checkTutoStepValidated(), c.moved);
        EXPECT_EQ(s->TutorialStep, c.after);
    }
}

TEST_F(GameSceneTutorialTest, MissedThrowAtTheWaitStepGoesBackToTouchingTheOwl) {
    GameScene* s = tutorial(1, "M00_01.xml");
    runOnStage(s);
    tap(eng::Vec2(568.f, 320.f));
    tap(eng::Vec2(568.f, 320.f));
    const eng::Vec2 z = zoneCentre(s);
    down(s, z);
    move(s, z - eng::Vec2(100.f, 0.f));
    up(s, z - eng::Vec2(100.f, 0.f)); // falls short of the bug
    ASSERT_EQ(s->TutorialStep, 106);
    ASSERT_TRUE(until([&] { return s->TutorialStep != 106; }));
    EXPECT_EQ(s->TutorialStep, 103);
    EXPECT_EQ(s->ShotsUsed, 0);
    EXPECT_TRUE(s->ProjectileReady);
    EXPECT_TRUE(bug(s)->getGEIsActivated());
    EXPECT_EQ(eventsStartingWith("TUTO_3_").size(), 2u);

    // A bug already marked to die means the throw did its work: no going back.
    s->TutorialStep = 106;
    bug(s)->setGEDestroyElem(true);
    s->checkRestartTutoStep();
    EXPECT_EQ(s->TutorialStep, 106);
}

TEST_F(GameSceneTutorialTest, PauseTakesThePanelAwayAndBringsItBack) {
    store().setBool("FirstBootDone", true);
    GameScene* s = tutorial(1, "M00_01.xml");
    runOnStage(s);
    EXPECT_EQ(s->PauseButton->getPosition(), eng::Vec2(56.f, 590.f)); // a replay of the tutorial may pause
    EXPECT_TRUE(sent("TUTO_1_START|FIRSTBOOT=NO"));
    s->keyBackClicked();
    EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(-4000.f, -4000.f));
    s->keyBackClicked();
    EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(0.f, 0.f));
    EXPECT_TRUE(eventsStartingWith("EXIT_PAUSE").empty());
}

TEST_F(GameSceneTutorialTest, LevelHelpPanelShowsWhatTheLevelHasAndGoesAtTheFirstTouch) {
    struct Case {
        const char* level;
        eng::Vec2 panelAt;
        bool panelShown;
        const char* text;
        bool picture;
    };
    const Case cases[] = {
        {"helpboth.xml", {568.f, 560.f}, true, "Both a text and a picture.", true},
        {"helptext.xml", {568.f, 320.f}, true, "Only a text.", false},
        {"helppic.xml", {568.f, 86.f}, false, "", true},
        {"helpnone.xml", {568.f, 86.f}, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameScene* s = open(c.level);
        EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(0.f, 0.f));
        EXPECT_EQ(s->TutoPanel->getPosition(), c.panelAt);
        EXPECT_EQ(s->TutoPanel->isVisible(), c.panelShown);
        EXPECT_EQ(s->TutoPanelText->getString(), c.text);
        EXPECT_EQ(static_cast<bool>(s->LevelTutoPicture), c.picture);
        if (c.picture) {
            EXPECT_EQ(s->LevelTutoPicture->getParent(), s->TutoLayer.get());
            EXPECT_EQ(s->LevelTutoPicture->getPosition(), eng::Vec2(568.f, 320.f));
        }
        down(s, eng::Vec2(900.f, 500.f));
        EXPECT_EQ(s->LevelTutorial, 0);
        EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(-4000.f, -4000.f));
    }
}

TEST_F(GameSceneTutorialTest, APanelTakesNoTapInItsFirstMomentsSoADoubleTapSkipsNothing) {
    // The second tap of a double tap on the main menu's "Tutorial", or on a panel, lands on the
    // panel just shown: it stays until a tap that comes once it has had time to be read.
    GameScene* s = tutorial(1, "M00_01.xml");
    runOnStage(s);
    quickTap(eng::Vec2(568.f, 320.f));
    EXPECT_EQ(s->TutorialStep, 101);
    tap(eng::Vec2(568.f, 320.f));
    EXPECT_EQ(s->TutorialStep, 102);
    quickTap(eng::Vec2(568.f, 320.f));
    EXPECT_EQ(s->TutorialStep, 102);
    tap(eng::Vec2(568.f, 320.f));
    EXPECT_EQ(s->TutorialStep, 103);
}

TEST_F(GameSceneTutorialTest, ALevelsHelpOutlastsTheSecondTapOfADoubleTapOnTheScreenBefore) {
    // "Next" or a level icon tapped twice: the second tap lands on the level just on stage and
    // leaves its help up; a touch once the level has settled closes it.
    GameScene* s = open("helptext.xml");
    runOnStage(s);
    steps(6);
    down(s, eng::Vec2(900.f, 500.f));
    up(s, eng::Vec2(900.f, 500.f));
    EXPECT_NE(s->LevelTutorial, 0);
    EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(0.f, 0.f));
    seconds(0.3f);
    down(s, eng::Vec2(900.f, 500.f));
    EXPECT_EQ(s->LevelTutorial, 0);
    EXPECT_EQ(s->TutoLayer->getPosition(), eng::Vec2(-4000.f, -4000.f));
}

TEST_F(GameSceneTutorialTest, OutsideTheTutorialThePanelPictureIsLoadedOnlyForALevelsHelp) {
    // A normal level without help never shows the panel: its picture is not decoded. A level
    // with a help text shows it with its picture; the tutorial has it from the set-up.
    const std::string panel = "GFX/Tutoriel/ct_panneau.png";
    auto loaded = [&] { return eng::TextureCache::instance().textureForKey(panel) != nullptr; };
    GameScene* s = open("defaults.xml");
    EXPECT_FALSE(loaded());
    EXPECT_EQ(s->TutoPanel->getTexture(), nullptr);
    scene_.reset();
    eng::Director::instance().reset();

    s = open("helptext.xml");
    ASSERT_NE(s->TutoPanel->getTexture(), nullptr);
    EXPECT_NE(s->TutoPanel->imageName().find(panel), std::string::npos);
    EXPECT_EQ(s->TutoPanel->getContentSize(), eng::Size(96.f, 18.f));
    EXPECT_TRUE(s->TutoPanel->isVisible());
    scene_.reset();
    eng::Director::instance().reset();

    s = tutorial(1, "M00_01.xml");
    EXPECT_NE(s->TutoPanel->getTexture(), nullptr);
}

} // namespace
} // namespace noctelle
