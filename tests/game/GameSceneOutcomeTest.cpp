// GameScene outcome: stars from the level's thresholds, the apple and time bonus, saved records
// kept at their best, the next level unlocked (or not), a loss after a win, and the floating
// points with their fade; a win saved the moment its last pest goes, the end counting what came
// after it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PlayTestEnv.h"
#include "content/WorldObject.h"
#include "engine/Label.h"

namespace noctelle {
namespace {

class GameSceneOutcomeTest : public PlayTest {
  protected:
    // One world "W.xml" holding `levels`, with LevelXML and WorldXML pointing at it.
    static void world(const std::vector<std::string>& levels, const std::string& current) {
        WorldTable* t = WorldTable::sharedWorldTable();
        t->emptyWorldTable();
        t->addWorld("W.xml", 1);
        for (const std::string& l : levels)
            t->getWorldAtIndex(0)->addNewLevel(l);
        state()->setWorldXML("W.xml");
        state()->setLevelXML(current);
    }
    // A finished attempt on the open level scene.
    static void finish(GameScene* s, bool won, int shots, int apples, float elapsed = 500.f) {
        s->LevelWon = won;
        s->ShotsUsed = shots;
        s->ProjectileCount = apples;
        s->ElapsedTime = elapsed;
        s->updateEndGameDatas();
    }
    static size_t labelCount(eng::Node* parent) {
        size_t n = 0;
        for (eng::Node* c : parent->getChildren())
            n += dynamic_cast<eng::Label*>(c) != nullptr;
        return n;
    }
    static eng::Label* labelWithText(eng::Node* parent, const std::string& text) {
        for (eng::Node* n : parent->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n))
                if (l->getString() == text) return l;
        return nullptr;
    }
};

TEST_F(GameSceneOutcomeTest, StarsFollowTheThresholdsAndEveryWinOpensTheNextLevel) {
    const int expected[] = {3, 2, 2, 1, 1, 0};
    for (int shots = 1; shots <= 6; ++shots) {
        SCOPED_TRACE(shots);
        GameScene* s = open("aim.xml");
        const std::string level = "L" + std::to_string(shots) + ".xml",
                          next = "N" + std::to_string(shots) + ".xml";
        world({level, next}, level);
        s->StarThresholds[0] = 5; // 1 star
        s->StarThresholds[1] = 3; // 2 stars
        s->StarThresholds[2] = 1; // 3 stars
        finish(s, true, shots, 6);
        EXPECT_EQ(state()->getIGStarsCount(), expected[shots - 1]);
        EXPECT_EQ(state()->getSavedStarsCount(level), expected[shots - 1]);
        EXPECT_EQ(state()->getSavedLevelStatus(level), LevelStatusWon);
        EXPECT_EQ(state()->getIGUsedProjectilesCount(), shots);
        EXPECT_EQ(state()->getIGRemainingProjectilesCount(), 6 - shots);
        EXPECT_EQ(state()->getSavedUsedProjectilesCount(level), shots);
        EXPECT_TRUE(state()->getNewLevelUnlocked());
        EXPECT_EQ(state()->getSavedLevelStatus(next), LevelStatusUnlocked);
        EXPECT_EQ(state()->getIGPointsCount(), s->Score);
        EXPECT_EQ(state()->getSavedPointsCount(level), s->Score);
        EXPECT_EQ(state()->getIGBonusCount(), 0);
        EXPECT_EQ(state()->getIGBonusCaughtCount(), 0);
    }
}

TEST_F(GameSceneOutcomeTest, BonusPaysApplesLeftAndWholeSecondsUnderTheReferenceTime) {
    struct Case {
        int shots, apples;
        float elapsed; // reference time 120 s
        int bonus;
        const char* label; // the apple bonus label, nullptr when none
    } cases[] = {
        {1, 3, 109.1f, 2 * 3000 + 100, "2 x 3000"}, // 10.9 s left count as 10
        {2, 3, 120.f, 3000, "1 x 3000"},
        {3, 3, 150.f, 0, nullptr},
        {3, 3, 119.5f, 0, nullptr}, // half a second pays nothing, and shows no label
        {1, 4, 0.f, 3 * 3000 + 1200, "3 x 3000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        GameScene* s = open("aim.xml");
        world({"A.xml"}, "A.xml");
        ASSERT_EQ(s->ReferenceTime, 120.f);
        s->Score = 10000;
        const size_t labels = labelCount(s);
        finish(s, true, c.shots, c.apples, c.elapsed);
        EXPECT_EQ(s->Score, 10000 + c.bonus);
        EXPECT_EQ(state()->getIGPointsCount(), 10000 + c.bonus);
        eng::Label* l = labelWithText(s, c.label ? c.label : "");
        if (c.label) {
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->getZOrder(), 5);
            EXPECT_EQ(l->getOpacity(), 0);
            // Above the owl (its body stands at y = 300, below the middle of the screen).
            EXPECT_FLOAT_EQ(l->getPosition().y, 380.f);
        }
        EXPECT_EQ(labelCount(s), labels + (c.label ? 1 : 0));
        // The last level of its world opens nothing.
        EXPECT_FALSE(state()->getNewLevelUnlocked());
    }
}

// A level may hand out any number of apples and any reference time: the score stops at the
// largest int instead of wrapping round, and a reference time beyond the int range is no
// undefined conversion.
TEST_F(GameSceneOutcomeTest, EndBonusStopsAtTheLargestScore) {
    const int kMax = 2147483647;
    struct Case {
        int apples, shots;
        float referenceTime;
        int score, expected;
    } cases[] = {
        {kMax, 0, 0.f, 0, kMax},             // 2147483647 apples x 3000
        {1000000, 1, 0.f, 10000, kMax},      // a downloaded level with a million apples
        {1, 1, 1e12f, 0, kMax},              // ReferenceTime 1e12
        {1, 1, 3e38f, -kMax, kMax},          // near the largest float, over a very low score
        {717, 1, 0.f, kMax - 2147999, kMax}, // one point past the top
        {716, 1, 0.f, kMax - 2145000, kMax}, // exactly the top
        {3, 1, 0.f, -50000, -44000},         // an ordinary negative score stays exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.apples) + " apples, reference " + std::to_string(c.referenceTime));
        GameScene* s = open("aim.xml");
        world({"A.xml"}, "A.xml");
        s->ReferenceTime = c.referenceTime;
        s->Score = c.score;
        finish(s, true, c.shots, c.apples, 0.f);
        EXPECT_EQ(s->Score, c.expected);
        EXPECT_EQ(state()->getIGPointsCount(), c.expected);
    }
}

TEST_F(GameSceneOutcomeTest, RecordsKeepTheBestAndALossMarksTheLevelLost) {
    world({"A.xml", "B.xml", "C.xml"}, "A.xml");
    GameScene* s = open("aim.xml");
    state()->setLevelXML("A.xml");
    s->Score = 20000;
    s->StarThresholds[2] = 1;
    finish(s, true, 1, 3);
    const int best = state()->getSavedPointsCount("A.xml");
    ASSERT_EQ(best, 20000 + 2 * 3000);
    ASSERT_EQ(state()->getSavedStarsCount("A.xml"), 3);
    ASSERT_EQ(state()->getSavedLevelStatus("B.xml"), LevelStatusUnlocked);

    // A worse second win: this attempt's own values go to the results, the records stay.
    state()->saveLevelStatus("B.xml", LevelStatusStarted);
    s = open("aim.xml");
    state()->setLevelXML("A.xml");
    s->Score = 10000;
    s->StarThresholds[2] = 1;
    s->StarThresholds[1] = 2;
    finish(s, true, 2, 3);
    EXPECT_EQ(state()->getIGStarsCount(), 2);
    EXPECT_EQ(state()->getIGPointsCount(), 13000);
    EXPECT_EQ(state()->getSavedPointsCount("A.xml"), best);
    EXPECT_EQ(state()->getSavedStarsCount("A.xml"), 3);
    EXPECT_EQ(state()->getSavedUsedProjectilesCount("A.xml"), 1);
    // The next level was already open: it keeps its status and nothing new is announced.
    EXPECT_EQ(state()->getSavedLevelStatus("B.xml"), LevelStatusStarted);
    EXPECT_FALSE(state()->getNewLevelUnlocked());

    // A loss after the wins: status lost, best stars and points untouched, no bonus.
    s = open("aim.xml");
    state()->setLevelXML("A.xml");
    s->Score = 500;
    finish(s, false, 3, 3, 10.f);
    EXPECT_EQ(s->Score, 500);
    EXPECT_EQ(state()->getSavedLevelStatus("A.xml"), LevelStatusLost);
    EXPECT_EQ(state()->getSavedPointsCount("A.xml"), best);
    EXPECT_EQ(state()->getSavedStarsCount("A.xml"), 3);
    EXPECT_EQ(state()->getSavedLevelStatus("C.xml"), LevelStatusLocked);
}

// The win is in the store from the frame the last pest goes, while its fall still plays, and
// leaves the score and what the results read alone; the end then runs as it always did: the
// results get this attempt's own values with what was scored after the win (over a pause), the
// store keeps the best, and "new level" is said when this attempt opened it. An apple back on
// the owl after the win costs points the early save did not know of: the store ends with what
// it would have kept without that save, never the higher score nobody was shown.
TEST_F(GameSceneOutcomeTest, AWinIsStoredAtOnceAndTheEndStillCountsWhatCameAfterIt) {
    world({"win.xml", "after.xml"}, "win.xml");
    // The early save holds 10000 for the bug, 3000 for the apple left and 1000 to 1200 for the
    // time: 14000 to 14200, so 13500 to 13700 after an apple back on the owl.
    struct Case {
        const char* what;
        int before;     // the level's best points before the attempt, 0 = none
        int after;      // points scored between the win and the end
        bool nextShut;  // the next level is still locked
        int keptBefore; // 1: the store ends with `before`, 0: with this attempt's score
    } cases[] = {
        {"first win, debris after it", 0, 500, true, 0},
        {"first win, an apple back on the owl after it", 0, -500, true, 0},
        {"best between the end's score and the early save's", 13800, -500, false, 1},
        {"best below both", 100, -500, false, 0},
        {"best above both", 20000, -500, false, 1},
        {"best above both, debris after the win", 20000, 500, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state()->savePointsCount("win.xml", c.before, true);
        state()->saveLevelStatus("win.xml", LevelStatusStarted);
        state()->saveLevelStatus("after.xml", c.nextShut ? LevelStatusLocked : LevelStatusStarted);
        store().setInt("lastLevelUnlockedInWorld1", 1);
        store().flush();
        GameScene* s = open("win.xml");
        runOnStage(s);
        ASSERT_TRUE(winWithTheFirstApple(s));
        ASSERT_TRUE(s->SimulationRunning) << "the end began with the win: nothing left to test";
        const float elapsed = s->ElapsedTime;
        const int bonus = 3000 + static_cast<int>(120.f - elapsed) * 10;
        ASSERT_GE(bonus, 4000);

        // The frame of the win: the store has it, nothing else moved.
        EXPECT_EQ(state()->getSavedLevelStatus("win.xml"), LevelStatusWon);
        EXPECT_EQ(state()->getSavedStarsCount("win.xml"), 3);
        EXPECT_EQ(state()->getSavedUsedProjectilesCount("win.xml"), 1);
        EXPECT_EQ(state()->getSavedPointsCount("win.xml"), std::max(c.before, 10000 + bonus));
        EXPECT_EQ(state()->getSavedLevelStatus("after.xml"),
                  c.nextShut ? LevelStatusUnlocked : LevelStatusStarted);
        EXPECT_EQ(store().getInt("lastLevelUnlockedInWorld1"), c.nextShut ? 2 : 1);
        EXPECT_EQ(s->Score, 10000);
        EXPECT_EQ(labelWithText(s, "1 x 3000"), nullptr);
        EXPECT_EQ(state()->getIGPointsCount(), 0);
        EXPECT_EQ(state()->getIGStarsCount(), 0);
        EXPECT_FALSE(state()->getNewLevelUnlocked());

        // A pause while the bug falls, then points after the win.
        s->showPauseOverlay();
        for (int i = 0; i < 30; ++i)
            eng::Director::instance().step(1.f / 60.f);
        s->hidePauseOverlay();
        s->showTempScore(c.after, eng::Vec2(400.f, 100.f), 0.f);
        for (int i = 0; i < 1200 && s->SimulationRunning; ++i)
            eng::Director::instance().step(1.f / 60.f);
        ASSERT_FALSE(s->SimulationRunning) << "the level never ended";

        const int shown = 10000 + c.after + bonus;
        EXPECT_EQ(s->ElapsedTime, elapsed);
        EXPECT_EQ(s->Score, shown);
        EXPECT_NE(labelWithText(s, "1 x 3000"), nullptr);
        EXPECT_EQ(state()->getIGPointsCount(), shown);
        EXPECT_EQ(state()->getIGStarsCount(), 3);
        EXPECT_EQ(state()->getIGUsedProjectilesCount(), 1);
        EXPECT_EQ(state()->getIGRemainingProjectilesCount(), 1);
        EXPECT_EQ(state()->getNewLevelUnlocked(), c.nextShut);
        EXPECT_EQ(state()->getSavedPointsCount("win.xml"), c.keptBefore ? c.before : shown);
        EXPECT_EQ(state()->getSavedStarsCount("win.xml"), 3);
        EXPECT_EQ(state()->getSavedLevelStatus("win.xml"), LevelStatusWon);
        EXPECT_EQ(state()->getSavedLevelStatus("after.xml"),
                  c.nextShut ? LevelStatusUnlocked : LevelStatusStarted);
    }
}

// Another copy of the game on the same folder saves a better score for the level while this
// one's last pest still falls: the end's correction of the early save (an apple back on the owl
// cost points) never writes over it, nor over a lower one it saved.
TEST_F(GameSceneOutcomeTest, TheEndsCorrectionKeepsABetterScoreSavedByAnotherCopy) {
    world({"win.xml", "after.xml"}, "win.xml");
    // The early save holds 14000 to 14200, the end's score 500 less.
    for (int above : {6000, 1}) {
        SCOPED_TRACE(above);
        state()->savePointsCount("win.xml", 100, true);
        state()->saveLevelStatus("win.xml", LevelStatusStarted);
        store().flush();
        GameScene* s = open("win.xml");
        runOnStage(s);
        ASSERT_TRUE(winWithTheFirstApple(s));
        ASSERT_TRUE(s->SimulationRunning) << "the end began with the win: nothing left to test";
        const int early = state()->getSavedPointsCount("win.xml");
        ASSERT_GE(early, 14000);
        const int best = early + above;

        // The other copy's save, committed on its own connection.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store().path().c_str(), &db), SQLITE_OK);
        const std::string sql =
            "UPDATE settings SET value='" + std::to_string(best) + "' WHERE key='win.xml_levelPointsCount';";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        s->showTempScore(-500, eng::Vec2(400.f, 100.f), 0.f);
        for (int i = 0; i < 1200 && s->SimulationRunning; ++i)
            eng::Director::instance().step(1.f / 60.f);
        ASSERT_FALSE(s->SimulationRunning) << "the level never ended";
        ASSERT_EQ(s->Score, early - 500);
        store().refresh();
        EXPECT_EQ(state()->getSavedPointsCount("win.xml"), best);
    }
}

TEST_F(GameSceneOutcomeTest, FloatingPointsFadeInStayAndGo) {
    GameScene* s = open("aim.xml");
    runOnStage(s);
    struct Case {
        int points;
        eng::Vec2 at;
        eng::Vec2 label;
        eng::Color3B colour;
    } cases[] = {
        {10000, {300.f, 200.f}, {330.f, 280.f}, {255, 255, 255}},
        {500, {700.f, 400.f}, {670.f, 320.f}, {255, 255, 255}},
        {-500,
         {624.f, 320.f},
         {654.f, 400.f},
         {255, 0, 0}}, // the middle itself counts as the left, lower half
    };
    int total = 0;
    for (const Case& c : cases) {
        s->showTempScore(c.points, c.at, 0.f);
        total += c.points;
        EXPECT_EQ(s->Score, total);
        eng::Label* l = labelWithText(s->ElementLayer, std::to_string(c.points));
        ASSERT_NE(l, nullptr) << c.points;
        EXPECT_EQ(l->getPosition(), c.label);
        EXPECT_EQ(l->getZOrder(), 30);
        EXPECT_TRUE(l->getColor().r == c.colour.r && l->getColor().g == c.colour.g &&
                    l->getColor().b == c.colour.b);
    }
    eng::Ptr<eng::Label> label(labelWithText(s->ElementLayer, "10000"));
    eng::Director& d = eng::Director::instance();
    auto runFor = [&d](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i)
            d.step(1.f / 60.f);
    };
    EXPECT_EQ(label->getOpacity(), 0);
    runFor(0.2f);
    EXPECT_GT(label->getOpacity(), 0);
    EXPECT_LT(label->getOpacity(), 255);
    runFor(0.4f); // 0.6 s: fully shown
    EXPECT_EQ(label->getOpacity(), 255);
    runFor(0.35f); // 0.95 s: fading out
    EXPECT_LT(label->getOpacity(), 255);
    EXPECT_EQ(label->getParent(), s->ElementLayer.get());
    runFor(0.25f); // 1.2 s: gone
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_TRUE(s->ScoreLabels.empty());
}

// Points are given where the element lies in the element layer: with the view panned the label
// still floats beside the element, on the side that faces the middle of the screen.
TEST_F(GameSceneOutcomeTest, FloatingPointsStayBesideTheElementInAPannedView) {
    GameScene* s = open("aim.xml");
    runOnStage(s);
    s->ElementLayer->setPosition(-500.f, -200.f);
    const eng::Vec2 frog(900.f, 300.f); // on screen at (400, 100): left and low
    s->showTempScore(10000, frog, 0.f);
    eng::Label* l = labelWithText(s->ElementLayer, "10000");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(s->ElementLayer->getPosition() + l->getPosition(), eng::Vec2(430.f, 180.f));
}

// The apple bonus of a win follows the owl on screen: a player who panned the view far away
// does not see "1 x 3000" hang over the HUD strip or an empty stretch of the level.
TEST_F(GameSceneOutcomeTest, AppleBonusLabelStaysOverTheOwlInAPannedView) {
    struct Case {
        eng::Vec2 layer;
        float dy; // above the owl, or below it when the owl stands high on screen
    } cases[] = {{{0.f, 0.f}, 80.f}, {{-500.f, 0.f}, 80.f}, {{-300.f, -150.f}, 80.f}, {{0.f, 100.f}, -80.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer.x);
        GameScene* s = open("aim.xml");
        world({"A.xml"}, "A.xml");
        s->ElementLayer->setPosition(c.layer);
        const b2Vec2 body = s->Elements[s->PlayerIndex]->getBody()->GetPosition();
        const eng::Vec2 owl = c.layer + eng::Vec2(body.x * kPixelsPerMeter, body.y * kPixelsPerMeter);
        finish(s, true, 1, 3);
        eng::Label* l = labelWithText(s, "2 x 3000");
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->getPosition().x, owl.x);
        EXPECT_FLOAT_EQ(l->getPosition().y, owl.y + c.dy);
    }
}

TEST_F(GameSceneOutcomeTest, ResultsSceneComesThroughTheLoadingSceneWithoutTheThrowerRecords) {
    for (int mode : {GameModeNormal, GameModeTutorial}) {
        SCOPED_TRACE(mode);
        state()->setGameMode(mode);
        GameScene* s = open("aim.xml");
        state()->saveAccessoryDatas(GETypeThrower, 1, 3.f, 0.f);
        state()->setIGInitAccessoriesDatas(true);
        s->LevelWon = mode == GameModeNormal;
        s->showResultsScene();
        EXPECT_FALSE(state()->getIGInitAccessoriesDatas());
        EXPECT_EQ(state()->getAccessoriesDatasCount(), 0);
        EXPECT_EQ(state()->getLevelWon(), mode == GameModeNormal);
        EXPECT_EQ(state()->getPreviousSceneId(), mode == GameModeTutorial ? 13 : 3);
        EXPECT_EQ(state()->getNextSceneId(), 5);
        eng::Scene* next = eng::Director::instance().nextScene();
        ASSERT_NE(next, nullptr);
        ASSERT_EQ(next->getChildrenCount(), 1u);
        EXPECT_EQ(next->getChildren()[0]->className(), "LoadingScene");
    }
}

TEST_F(GameSceneOutcomeTest, TutorialKeepsNoScore) {
    state()->setGameMode(GameModeTutorial);
    GameScene* s = open("aim.xml");
    const size_t children = s->WorldRoot->getChildrenCount();
    s->showTempScore(10000, eng::Vec2(300.f, 300.f), 0.f);
    EXPECT_EQ(s->Score, 0);
    EXPECT_EQ(s->WorldRoot->getChildrenCount(), children);
}

} // namespace
} // namespace noctelle
