// EndGameScene: what the result offers after each kind of ending (stars, high-score mark, next or
// skip), the end-of-level event, the skip with or without skips left, the back key, the sounds
// and music of both outcomes, and where each button leads.
#include <gtest/gtest.h>

#include "EndgameTestEnv.h"
#include "game/EndGameScene.h"

namespace noctelle {
namespace {

// Each test describes an ending, lets results() write it into the game state and the store and
// open the screen, then reads the screen's members, the reported events and the recorded sounds.
// Button handlers are called directly, so no touches are involved.
class EndGameSceneTest : public EndgameTest {
  protected:
    void SetUp() override {
        EndgameTest::SetUp();
        // Three levels are enough for the cases: L1 and L2 have a successor, L3 is the last of its
        // world.
        world({"L1.xml", "L2.xml", "L3.xml"});
    }
    // What the level leaves behind when it ends.
    struct Ending {
        // The defaults matter because tests give short lists: {"L1.xml", false} means a loss
        // without points whose next level is still locked.
        std::string level;
        bool won = false;
        int stars = 0;
        int points = 0;
        int best = 0; // stored best score, this attempt included
        int nextStatus = LevelStatusLocked;
        bool unlocked = false;
    };
    // Writes everything before the scene is created, since the screen decides from these values
    // what to show while it is built. Returns the running layer, which the callers then inspect.
    EndGameScene* results(const Ending& e) {
        state()->setLevelXML(e.level);
        state()->setLevelWon(e.won);
        state()->setIGStarsCount(e.stars);
        state()->setIGPointsCount(e.points);
        state()->setIGUsedProjectilesCount(4);
        state()->setIGRemainingProjectilesCount(1);
        state()->setNewLevelUnlocked(e.unlocked);
        store().setInt(e.level + "_levelPointsCount", e.best);
        store().setInt(e.level + "_levelStatus", e.won ? LevelStatusWon : LevelStatusLost);
        // The next level is the one after this in the world. For L3 the index is 2, and looking up
        // 3 gives an empty name, so no status is stored.
        const int i = WorldTable::sharedWorldTable()->getWorldAtIndex(0)->getIndexOfLevel(e.level);
        const std::string next = WorldTable::sharedWorldTable()->getWorldAtIndex(0)->getLevelAtIndex(i + 1);
        if (!next.empty()) store().setInt(next + "_levelStatus", e.nextStatus);
        eng::Director::instance().runWithScene(EndGameScene::scene());
        steps(1);
        return runningLayer<EndGameScene>();
    }
    // Tells by position whether a button is on offer. Existence is not enough, because both
    // buttons are created when there is a next level and only one of them stands in this corner.
    // Visibility would not do either, as buttons can stay hidden until their entrance.
    static bool offered(const eng::Ptr<Button>& b) {
        return b && b->getPosition() == eng::Vec2(1056.f, 68.f);
    }
    // Counts direct children only. The name is matched as a substring, so a path in front is
    // allowed, and ct_star.png does not match ct_no_star.png.
    static int childrenWithImage(eng::Node* parent, const std::string& image) {
        int n = 0;
        for (eng::Node* c : parent->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c)) n += s->imageName().find(image) != std::string::npos;
        return n;
    }
    // Counts recorded calls of one operation with exactly this file name, so a test can tell a
    // repeat from a first play.
    int played(const std::string& op, const std::string& file) const {
        int n = 0;
        for (const std::string& f : sound->files(op))
            n += f == file;
        return n;
    }
};

// A win offers the next level. A loss offers it if that level is already open and a skip if it is
// locked; after losing the last level neither button is created. The high-score mark needs a win
// that reaches the stored best: 500 against 900 gives none, 1200 against 1200 does, and a loss
// with 0 against 0 does not.
TEST_F(EndGameSceneTest, EachEndingOffersItsWayOnAndReportsIt) {
    struct Case {
        const char* name;
        Ending ending;
        bool next, skip, buttonsExist, highScore;
        const char* event;
    };
    const Case cases[] = {
        {"won with no star",
         {"L1.xml", true, 0, 500, 900, LevelStatusUnlocked, true},
         true,
         false,
         true,
         false,
         "END_LEVEL_L1.xml|LEVEL=World_1_Level_1;STATUS=WIN;STARS=0;APPLES_USED=4;UNLOCK_NEXT=YES;HIGH_SCORE="
         "NO"},
        {"won tying the best",
         {"L2.xml", true, 3, 1200, 1200, LevelStatusWon, false},
         true,
         false,
         true,
         true,
         "END_LEVEL_L2.xml|LEVEL=World_1_Level_2;STATUS=WIN;STARS=3;APPLES_USED=4;UNLOCK_NEXT=NO;HIGH_SCORE="
         "YES"},
        {"last level of the world lost",
         {"L3.xml", false, 0, 0, 800},
         false,
         false,
         false,
         false,
         "END_LEVEL_L3.xml|LEVEL=World_1_Level_3;STATUS=LOSE;LOSE_SKIP=YES"},
        {"lost with the next level open",
         {"L1.xml", false, 0, 0, 0, LevelStatusStarted},
         true,
         false,
         true,
         false,
         "END_LEVEL_L1.xml|LEVEL=World_1_Level_1;STATUS=LOSE;LOSE_SKIP=NO"},
        {"lost with the next level locked",
         {"L2.xml", false, 0, 0, 0, LevelStatusLocked},
         false,
         true,
         true,
         false,
         "END_LEVEL_L2.xml|LEVEL=World_1_Level_2;STATUS=LOSE;LOSE_SKIP=YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events of the previous case, so that the next check can demand exactly one
        // end-of-level event.
        host->clear();
        EndGameScene* r = results(c.ending);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(eventsStartingWith("END_LEVEL_"), std::vector<std::string>{c.event});
        EXPECT_EQ(offered(r->NextButton), c.next);
        EXPECT_EQ(offered(r->SkipButton), c.skip);
        EXPECT_EQ(static_cast<bool>(r->NextButton), c.buttonsExist);
        EXPECT_EQ(static_cast<bool>(r->SkipButton), c.buttonsExist);
        // The overlay that asks about skipping is built only when a skip is on offer, unlike the
        // skip button, which also exists beside an offered next button.
        EXPECT_EQ(static_cast<bool>(r->SkipOverlay), c.skip);
        EXPECT_EQ(static_cast<bool>(r->HighScoreSprite), c.highScore);
        ASSERT_TRUE(r->LevelsButton && r->RestartButton);
        // These two stand in the same places whatever the ending was.
        EXPECT_EQ(r->LevelsButton->getPosition(), eng::Vec2(70.f, 572.f));
        EXPECT_EQ(r->RestartButton->getPosition(), eng::Vec2(70.f, 68.f));
        // Stars only after a win: three empty slots, the earned ones, a sparkle for each.
        const int stars = c.ending.won ? c.ending.stars : 0;
        EXPECT_EQ(childrenWithImage(r, "ct_no_star.png"), c.ending.won ? 3 : 0);
        EXPECT_EQ(childrenWithImage(r, "ct_star.png"), stars);
        EXPECT_EQ(childrenWithImage(r, "ct_sparkle.png"), stars);
        // Without an earned star there is nothing to sparkle, so the repeating animation must not
        // be scheduled.
        EXPECT_EQ(r->isScheduled("sparkleAnim"), stars > 0);

        // The state report must agree with what is on offer, not with which button objects exist.
        const std::string json = r->stateJson();
        EXPECT_NE(json.find(std::string("\"NextButton\":") + (c.next ? "true" : "false")), std::string::npos)
            << json;
        EXPECT_NE(json.find(std::string("\"SkipButton\":") + (c.skip ? "true" : "false")), std::string::npos)
            << json;
        EXPECT_NE(json.find(std::string("\"HighScore\":") + (c.highScore ? "true" : "false")),
                  std::string::npos);
    }
}

TEST_F(EndGameSceneTest, SkipOpensTheNextLevelWhateverTheSkipsLeft) {
    struct Case {
        int skips, after;
    };
    // With 2 skips one is spent and 1 remains. With 0 the next level still opens, and the count
    // stays at 0 instead of going negative.
    for (const Case& c : {Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.skips);
        store().setInt("skipsCount", c.skips);
        host->clear();
        EndGameScene* r = results({"L1.xml", false});
        ASSERT_TRUE(offered(r->SkipButton));

        // The back key does nothing while the result shows, and closes the skip question.
        r->keyBackClicked();
        EXPECT_EQ(r->DataOverlay->getPosition(), eng::Vec2(0.f, 0.f));
        // No pending scene means the back key did not leave the screen.
        EXPECT_EQ(eng::Director::instance().nextScene(), nullptr);
        r->showSkipOverlay(itemOf(r->SkipButton));
        EXPECT_TRUE(r->SkipShown);
        // The result and the question trade places by position: the one in use sits at the origin
        // and the other is parked far off screen, so neither is created or destroyed on the way.
        EXPECT_EQ(r->DataOverlay->getPosition(), eng::Vec2(-4000.f, -4000.f));
        EXPECT_EQ(r->SkipOverlay->getPosition(), eng::Vec2(0.f, 0.f));
        EXPECT_EQ(r->SkipText->getString(), "Skips left: " + std::to_string(c.skips));
        r->keyBackClicked();
        EXPECT_FALSE(r->SkipShown);
        EXPECT_EQ(r->DataOverlay->getPosition(), eng::Vec2(0.f, 0.f));
        EXPECT_EQ(r->SkipOverlay->getPosition(), eng::Vec2(-4000.f, -4000.f));

        // The back key closed the question above, so it is opened again before being confirmed.
        r->showSkipOverlay();
        r->skipCurrentLevel(itemOf(r->SkipOkButton));
        // Skipping opens L2 but leaves L1 marked as lost; it does not count as a win.
        EXPECT_EQ(state()->getSavedLevelStatus("L2.xml"), LevelStatusUnlocked);
        EXPECT_EQ(state()->getSavedLevelStatus("L1.xml"), LevelStatusLost);
        EXPECT_TRUE(state()->getNewLevelUnlocked());
        EXPECT_EQ(state()->getSkipsCount(), c.after);
        EXPECT_EQ(state()->getLevelXML(), "L2.xml");
        // The index counts from zero, so 1 is L2, in step with the level name set above.
        EXPECT_EQ(state()->getLevelsXMLIndex(), 1);
        EXPECT_EQ(state()->getPreviousSceneId(), 5);
        EXPECT_EQ(state()->getNextSceneId(), 3);
        // The event reports the skips before one is spent: starting from 2 it says 2, although the
        // state already holds 1.
        EXPECT_EQ(eventsStartingWith("END_TOUCH_SKIP_OK"),
                  std::vector<std::string>{"END_TOUCH_SKIP_OK|World1_Level=1;LEVEL=L1.xml;SKIPS_LEFT=" +
                                           std::to_string(c.skips)});
    }
}

TEST_F(EndGameSceneTest, WinShowsItsMarksWithStarsSparklesAndMusic) {
    EndGameScene* r = results({"L1.xml", true, 2, 1234, 1234, LevelStatusUnlocked, true});
    // Level numbers here count from one: winning L1 unlocks level 2.
    EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), 2);
    ASSERT_TRUE(r->UnlockedLabel && r->ScoreLabel);
    EXPECT_EQ(r->UnlockedLabel->getString(), "Level 2 unlocked!");
    EXPECT_EQ(r->ScoreLabel->getString(), "1234 pts");
    EXPECT_EQ(r->TitleLabel->getString(), "");
    EXPECT_EQ(played("playBackgroundMusic", "SFX/Score/sfx_score_gain.m4a"), 1);
    EXPECT_FALSE(r->LevelsButton->isVisible()); // still waiting for its entrance

    // The waits add up, so these checks fall at about 1.2, 1.6, 1.9 and 2.7 seconds after opening.
    // Changing one wait moves all the later checks.
    seconds(1.2f);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_chenille_choc.m4a"), 1);
    seconds(0.4f);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_chenille_choc.m4a"), 2);
    // Checked just before the high-score sound is due, so that a sound played too early fails as
    // well as a missing one.
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_highscore_choc.m4a"), 0);
    seconds(0.3f);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_highscore_choc.m4a"), 1);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_sparkle_ding.m4a"), 1); // first star at once
    // 0.8 seconds is just longer than the gap of 0.75 between the two stars.
    seconds(0.8f);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_sparkle_ding.m4a"), 2); // the second 0.75 s later
    EXPECT_TRUE(r->LevelsButton->isVisible());
    EXPECT_TRUE(offered(r->NextButton));
    // Sparkles come round again within 4 to 7 seconds.
    seconds(7.f);
    EXPECT_GE(played("playEffect", "SFX/Results/sfx_sparkle_ding.m4a"), 4);
}

TEST_F(EndGameSceneTest, LossPlaysItsAnimationSoundThenItsMusic) {
    EndGameScene* r = results({"L1.xml", false, 0, 0, 0, LevelStatusStarted});
    EXPECT_EQ(played("preloadEffect", "SFX/Results/sfx_bad_answer.m4a"), 1);
    EXPECT_EQ(played("playEffect", "SFX/Results/sfx_bad_answer.m4a"), 1);
    EXPECT_EQ(played("playBackgroundMusic", "SFX/Score/sfx_score_perte.m4a"), 0);
    // The two checks bracket the start of the music: still silent after 3.2 seconds, playing after
    // 3.4.
    seconds(3.2f);
    EXPECT_EQ(played("playBackgroundMusic", "SFX/Score/sfx_score_perte.m4a"), 0);
    seconds(0.2f);
    EXPECT_EQ(played("playBackgroundMusic", "SFX/Score/sfx_score_perte.m4a"), 1);
    // A loss has no score to show, so the label is not created.
    EXPECT_EQ(r->ScoreLabel, nullptr);

    // Leaving stops the effects and drops the screen's sounds.
    r->changeScene(itemOf(r->LevelsButton));
    // The unload is checked after a step, which lets the scene change take place and the old
    // screen go.
    steps(1);
    EXPECT_EQ(played("unloadEffect", "SFX/Results/sfx_bad_answer.m4a"), 1);
    EXPECT_FALSE(sound->files("stopAllEffects").empty());
}

// In debug play the level list button leads to scene 9 instead of 2, and next follows the
// designers' list instead of the world. Restart keeps the level as it is.
TEST_F(EndGameSceneTest, ButtonsLeadToTheLevelListTheReplayAndTheNextLevel) {
    struct Case {
        const char* button;
        bool debug;
        int scene;
        const char* levelAfter;
    };
    const Case cases[] = {
        {"levels", false, 2, "L1.xml"}, {"levels", true, 9, "L1.xml"}, {"restart", false, 3, "L1.xml"},
        {"next", false, 3, "L2.xml"},   {"next", true, 3, "D3.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.debug ? " in debug play" : ""));
        // Set before the screen opens, because the title is already different when it is built.
        state()->setDebugMode(c.debug);
        // The designers' own list of levels, walked from its second entry.
        state()->emptyXMLArray();
        for (const char* l : {"D1.xml", "D2.xml", "D3.xml"})
            state()->addNewLevel(l);
        // The list stands at D2, so next leads to D3 in debug play, although the level just played
        // is L1. In normal play the list is ignored and next leads to L2.
        state()->setLevelsXMLIndex(1);
        EndGameScene* r = results({"L1.xml", true, 1, 10, 20, LevelStatusUnlocked});
        EXPECT_EQ(r->TitleLabel->getString(), c.debug ? "W.xml - L1.xml" : "");
        if (c.debug) {
            EXPECT_EQ(r->NextButton->getPosition(), eng::Vec2(1056.f, 68.f));
        }
        const std::string b = c.button;
        if (b == "levels") r->changeScene(itemOf(r->LevelsButton));
        if (b == "restart") r->changeScene(itemOf(r->RestartButton));
        if (b == "next") r->startNewLevel(itemOf(r->NextButton));
        EXPECT_EQ(state()->getPreviousSceneId(), 5);
        EXPECT_EQ(state()->getNextSceneId(), c.scene);
        EXPECT_EQ(state()->getLevelXML(), c.levelAfter);
        EXPECT_FALSE(sound->files("stopBackgroundMusic").empty());
        if (b == "next" && c.debug) {
            EXPECT_EQ(state()->getLevelPage(), 2);
        }
        // Lets the requested scene change finish before the next case opens its own screen.
        steps(1);
    }
}

} // namespace
} // namespace noctelle
