/*
 * Tests the level selector on small fixture worlds, from how it is built to the screen it leaves
 * for. Each test writes level results or medal counts into the settings store, puts the chosen
 * world and the scene ids into the shared Singleton, and only then shows the scene. After that it
 * runs frames and sends touches. Results are read back from the scene's nodes, the Singleton, the
 * store and the record of sound calls. Tests that loop over cases reset the director after each
 * one when they open a new selector.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Singleton.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/LevelSelectorScene.h"
#include "ui/ThreeStatusSprite.h"

namespace noctelle {
namespace {

// Level indexes are 0-based across the whole world, while level files and world ids count from 1:
// index 6 of world 1 is A07.xml.
class LevelSelectorSceneTest : public MenusTest {
  protected:
    // The selector of a fixture world (1 = W7, 2 = W10, 3 = W3), entered from scene `from`.
    LevelSelectorScene* open(int worldId, int from = 4) {
        // Entry 0 only fills the slot so that a 1-based id can be the index: open(2) loads
        // W10.xml. The id is not checked, so it has to be 1, 2 or 3.
        static const char* const files[] = {"", "W7.xml", "W10.xml", "W3.xml"};
        Singleton* state = Singleton::getInstance();
        state->setSelectedWorldID(worldId);
        state->setWorldXML(files[worldId]);
        // This leaves 2 as the next scene id. Later tests read that id back: still 2 means that a
        // touch started nothing.
        state->updateScenes(from, 2);
        return show<LevelSelectorScene>(LevelSelectorScene::scene());
    }
    // Writes the three keys kept for one level file. A level for which this is not called has no
    // record, and the tests below count on it showing as locked.
    static void level(const std::string& file, int status, int stars = 0, int points = 0) {
        store().setInt(file + "_levelStatus", status);
        store().setInt(file + "_levelStarsCount", stars);
        store().setInt(file + "_levelPointsCount", points);
    }
    // What is drawn around icon i of the page, in the order it was added: digit frames, star
    // pictures ("black" when tinted), the points text.
    static std::vector<std::string> decorOf(LevelSelectorScene* ls, int i) {
        // Five icons to a page, so index 9 is on page 1 in column 4, at x = 4 * 227.2 + 114.6667 =
        // 1023.4667.
        eng::Node* page = ls->getPage(i / 5);
        const float x = (i % 5) * 227.2f + 114.6667f;
        std::vector<std::string> out;
        for (eng::Node* n : page->getChildren()) {
            // The icon itself is left out. Columns are 227.2 apart, so a window of 50 to each side
            // takes in digits 24 off the middle without reaching the neighbouring icon.
            if (dynamic_cast<ThreeStatusSprite*>(n) || std::fabs(n->getPositionX() - x) > 50) continue;
            if (auto* l = dynamic_cast<eng::Label*>(n)) {
                out.push_back(l->getString());
            } else if (auto* s = dynamic_cast<eng::Sprite*>(n)) {
                const bool black = s->getColor().r == 0 && s->getColor().g == 0 && s->getColor().b == 0;
                out.push_back(s->imageName() + (black ? " black" : ""));
            }
        }
        return out;
    }
    // A touch position on the screen, not in the page container. iconX(5) equals iconX(0), so
    // which level gets the touch depends on the page shown.
    static float iconX(int i) { return (i % 5) * 227.2f + 114.f; }
    static Singleton* state() { return Singleton::getInstance(); }
};

// Seven levels fill one page of five and leave two for the next. The two dots stand 100 apart
// around the middle of the 1136 wide screen, 568.
TEST_F(LevelSelectorSceneTest, ASevenLevelWorldHasTwoPagesAndTwoDots) {
    LevelSelectorScene* ls = open(1);
    ASSERT_NE(ls, nullptr);
    ASSERT_EQ(ls->getPagesCount(), 2);
    for (int p = 0; p < 2; ++p) {
        int icons = 0;
        for (eng::Node* n : ls->getPage(p)->getChildren())
            icons += dynamic_cast<ThreeStatusSprite*>(n) != nullptr;
        EXPECT_EQ(icons, p == 0 ? 5 : 2);
        // Pages lie side by side in the container, one screen width each, so showing page p means
        // moving the container to -1136 * p.
        EXPECT_EQ(ls->getPage(p)->getPosition(), eng::Vec2(1136.f * p, 0));
    }
    EXPECT_EQ(ls->getDotPositions(), (std::vector<eng::Vec2>{{518, 42}, {618, 42}}));
    EXPECT_EQ(ls->getSelectedDot()->getPosition(), eng::Vec2(518, 42));
    // Index 6 is the second icon of its page, so its x within the page is computed from column 1.
    EXPECT_EQ(ls->getLevelIcon(6)->getPosition(), eng::Vec2(1.f * 227.2f + 114.6667f, 210));
    EXPECT_EQ(ls->getLevelIcon(6)->getStringParam(), "A07.xml");
    EXPECT_EQ(count("playBackgroundMusic", "SFX/Niveaux/sfx_lvl_screen_w1.m4a"), 1);
    EXPECT_EQ(spritesOf(ls, "GFX/Levels/bg_lvl_01.png").size(), 1u);
}

TEST_F(LevelSelectorSceneTest, AvailableLevelsShowTheirNumberStarsAndPointsAndLockedOnesOnlyTheLock) {
    // The four records leave gaps on purpose: B04 to B09 stay without one, so index 3 is expected
    // locked and the highest available level lies beyond a run of locked ones.
    level("B01.xml", LevelStatusWon, 3, 500);
    level("B02.xml", LevelStatusLost, 0, 0);
    level("B03.xml", LevelStatusUnlocked, 1, 70);
    level("B10.xml", LevelStatusStarted, 2, 9);
    LevelSelectorScene* ls = open(2, 3);
    const std::string star = "GFX/Levels/ct_star.png";
    // Three stars are expected on each available level, the earned ones in their own colour and
    // the rest black: one star gives one plain and two black. For level 10 the units digit is
    // added before the tens digit, hence ct_0 before ct_1.
    struct Case {
        int index;
        bool locked;
        std::vector<std::string> decor;
    } cases[] = {
        {0, false, {"ct_1.png", star, star, star, "500"}},
        {1, false, {"ct_2.png", star + " black", star + " black", star + " black", "0"}},
        {2, false, {"ct_3.png", star, star + " black", star + " black", "70"}},
        {3, true, {}},
        {9, false, {"ct_0.png", "ct_1.png", star, star, star + " black", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ThreeStatusSprite* icon = ls->getLevelIcon(c.index);
        EXPECT_EQ(icon->isLocked(), c.locked);
        EXPECT_EQ(icon->getOpacity(), c.locked ? 0 : 255);
        EXPECT_EQ(decorOf(ls, c.index), c.decor);
    }
    // Two-digit numbers: units right, tens left of the icon's middle.
    std::vector<float> digitsX;
    // Star pictures are named with their folder, so the test for a name starting with "ct_" passes
    // over them. Levels 6 to 9 are locked and draw no digits, which leaves just the two of level
    // 10.
    for (eng::Node* n : ls->getPage(1)->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(n))
            if (s->imageName().rfind("ct_", 0) == 0 && n->getPositionY() == 260)
                digitsX.push_back(n->getPositionX());
    const float x = 4 * 227.2f + 114.6667f;
    EXPECT_EQ(digitsX, (std::vector<float>{x + 24, x - 24}));
    // The result is the last available index, not the end of the first unbroken run, which would
    // be 2.
    EXPECT_EQ(ls->getHighestAvailableLevel(), 9);
}

TEST_F(LevelSelectorSceneTest, EntersOnThePageOfTheHighestAvailableLevelOrOfTheLevelJustPlayed) {
    // Page is the selected index divided by 5, so 6 and 7 give page 1. B08 has no record and still
    // gets selected, because coming back from a level goes by its name alone. A name that is not
    // in this world selects nothing (-1) and leaves page 0.
    struct Case {
        int from;
        const char* lastLevel;
        int page, selected;
    } cases[] = {
        {4, "B02.xml", 1, 6}, // from the world selector: where the player goes on
        {3, "B02.xml", 0, 1}, // back from a level: that level's page
        {3, "B08.xml", 1, 7},
        {5, "Other.xml", 0, -1},
    };
    // B01 to B07 are available, which makes index 6 the highest one.
    for (int i = 1; i <= 7; ++i)
        level("B0" + std::to_string(i) + ".xml", LevelStatusWon, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Has to be set before the selector opens, since the starting page is chosen on entry.
        state()->setLevelXML(c.lastLevel);
        LevelSelectorScene* ls = open(2, c.from);
        EXPECT_EQ(ls->getCurrentPage(), c.page);
        EXPECT_EQ(ls->getSelectedLevel(), c.selected);
        EXPECT_EQ(ls->getPageContainer()->getPositionX(), -1136.f * c.page);
        EXPECT_EQ(ls->getSelectedDot()->getPosition(), ls->getDotPositions()[c.page]);
        eng::Director::instance().reset();
    }
}

TEST_F(LevelSelectorSceneTest, TouchesShowTheLockHintWhilePressedAndOnlyATapStartsALevel) {
    level("A01.xml", LevelStatusWon, 2);
    level("A02.xml", LevelStatusUnlocked);
    LevelSelectorScene* ls = open(1);
    settle();
    eng::Label* help = ls->getHelpLabel();

    // A03 has no record, so it is locked.
    down(iconX(2), 210); // locked
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->getString(), "Locked");
    up(iconX(2), 210);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(state()->getNextSceneId(), 2) << "a locked level does not start";

    // Pressed, then dragged: the icon gets its look back and the release starts nothing.
    down(iconX(1), 210);
    EXPECT_TRUE(ls->getLevelIcon(1)->isSelected());
    // A move of 8 units is already a drag, and the drag takes the pressed look off the icon.
    move(iconX(1) + 8, 210);
    EXPECT_TRUE(ls->isDragging());
    EXPECT_FALSE(ls->getLevelIcon(1)->isSelected());
    EXPECT_EQ(ls->getLevelIcon(1)->getOpacity(), 255);
    // Going back to the starting point does not turn the drag into a tap again. The net shift is
    // 0, so the page does not turn either.
    move(iconX(1), 210);
    up(iconX(1), 210);
    frames(20);
    EXPECT_EQ(state()->getNextSceneId(), 2);
    EXPECT_EQ(ls->getCurrentPage(), 0);

    // A round trip without animation, so the tap below also checks that icons answer at the right
    // place after the pages have moved.
    ls->moveToPage(1, 0.f);
    ls->moveToPage(0, 0.f);
    // Forgets earlier sound calls, so the single stop counted below comes from the tap.
    sound->clear();
    tap(iconX(1) + 7, 215); // a finger that wobbles less than 8 units still taps
    EXPECT_EQ(state()->getLevelXML(), "A02.xml");
    EXPECT_EQ(state()->getLevelPage(), 0);
    EXPECT_EQ(state()->getPreviousSceneId(), 2);
    EXPECT_EQ(state()->getNextSceneId(), 3);
    EXPECT_EQ(calls("stopBackgroundMusic"), 1);
}

TEST_F(LevelSelectorSceneTest, SwipesOfMoreThanAHundredUnitsTurnThePageUnlessAtAnEnd) {
    // The limit is strict: 100 units either way stay on the page and 101 turn it. A drag to the
    // left (negative dx) goes forward. At the first or last page even 101 units lead back to the
    // same page.
    struct Case {
        int from;
        float dx;
        int to;
    } cases[] = {
        {0, -100, 0}, {0, -101, 1}, {1, -101, 1}, {1, 100, 1}, {1, 101, 0}, {0, 101, 0}, {0, -30, 0},
    };
    level("B06.xml", LevelStatusUnlocked);
    LevelSelectorScene* ls = open(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.dx));
        // Puts each case on its own starting page at once, whatever the case before did.
        ls->moveToPage(c.from, 0.f);
        drag(600, 600 + c.dx, 400);
        // Long enough for the page to slide into place, after which the scene must no longer be
        // busy.
        frames(20);
        EXPECT_FALSE(ls->isBusy());
        EXPECT_EQ(ls->getCurrentPage(), c.to);
        EXPECT_EQ(ls->getPageContainer()->getPositionX(), -1136.f * c.to);
        EXPECT_EQ(ls->getSelectedDot()->getPosition(), ls->getDotPositions()[c.to]);
    }
    // The second page's available icon starts from there.
    ls->moveToPage(1, 0.f);
    // The same spot on page 0 would hit B01, which is locked here, so a start proves that the
    // touch went to the second page.
    tap(iconX(5), 210);
    EXPECT_EQ(state()->getLevelXML(), "B06.xml");
    EXPECT_EQ(state()->getLevelPage(), 1);
    EXPECT_EQ(state()->getLevelsXMLIndex(), 1);
}

TEST_F(LevelSelectorSceneTest, MedalsWonSinceTheLastVisitComeInOnce) {
    for (const char* l : {"C01.xml", "C02.xml", "C03.xml"})
        level(l, LevelStatusWon, 3);
    // Medals above lastShown come in one after another, the first at 0.65 s and the next ones 0.3
    // s apart. With 1 already shown, medals 2 and 3 take the times 0.65 and 0.95, so the wait does
    // not depend on the medal's number.
    struct Case {
        int lastShown;
        std::vector<double> cupTimes;
    } cases[] = {
        {0, {0.65, 0.95, 1.25}}, {1, {0.65, 0.95}}, {3, {}}, // and again for a second visit after the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastShown);
        store().setInt("lastCupForWorld_W3.xml", c.lastShown);
        sound->clear();
        LevelSelectorScene* ls = open(3);
        EXPECT_EQ(store().getInt("lastCupForWorld_W3.xml"), 3) << "stored as soon as the screen is built";
        // Collected in the order of their numbers, so medals[j] is medal j + 1 and j < lastShown
        // picks those visible from the start.
        std::vector<eng::Sprite*> medals;
        for (int m = 1; m <= 3; ++m)
            for (eng::Sprite* s : spritesOf(ls, "GFX/Levels/ct_medal_" + std::to_string(m) + ".png"))
                medals.push_back(s);
        ASSERT_EQ(medals.size(), 3u);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(medals[j]->isVisible(), j < c.lastShown) << j;
        std::vector<double> cups;
        // Counting starts at 2 because opening the scene has run the first frame. A cup sound at
        // 0.65 s thus falls on f = 39. The loop ends at 1.5 s, after the last entrance has started
        // at 1.25 s.
        for (int f = 2; f <= 90; ++f) {
            const int before = count("playEffect", LevelSelectorScene::kCupSound);
            frames(1);
            if (count("playEffect", LevelSelectorScene::kCupSound) > before) cups.push_back(f / 60.0);
        }
        ASSERT_EQ(cups.size(), c.cupTimes.size());
        for (size_t i = 0; i < cups.size(); ++i)
            EXPECT_NEAR(cups[i], c.cupTimes[i], 0.5 / 60);
        // Whether a medal was there from the start or came in just now, it ends fully opaque and
        // at its normal size.
        for (eng::Sprite* m : medals) {
            EXPECT_TRUE(m->isVisible());
            EXPECT_EQ(m->getOpacity(), 255);
            EXPECT_FLOAT_EQ(m->getScale(), 1.f);
        }
        eng::Director::instance().reset();
    }
}

TEST_F(LevelSelectorSceneTest, WithNoWorldChosenTheFirstWorldsMedalsAreShownAndKeptUnderItsName) {
    // Two stars on each level of the first world earn its second medal, the value 2 looked for in
    // the store below.
    for (const char* l : {"A01.xml", "A02.xml", "A03.xml", "A04.xml", "A05.xml", "A06.xml", "A07.xml"})
        level(l, LevelStatusWon, 2);
    state()->setSelectedWorldID(1);
    state()->setWorldXML("");
    state()->updateScenes(4, 2);
    LevelSelectorScene* ls = show<LevelSelectorScene>(LevelSelectorScene::scene());
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(spritesOf(ls, "GFX/Levels/ct_medal_2.png").size(), 1u);
    EXPECT_EQ(store().getInt("lastCupForWorld_W7.xml"), 2);
    // Getting the default -1 back shows that this key was never written.
    EXPECT_EQ(store().getInt("lastCupForWorld_", -1), -1) << "nothing under an empty world name";
}

TEST_F(LevelSelectorSceneTest, AWorldTheGameDoesNotListShowsTheFirstWorldWithItsOwnPictures) {
    // A designer's world played from the world browser, after world 2 was visited.
    state()->setSelectedWorldID(2);
    // The selected id stays at 2, but this name is not in the game's list. Background and music
    // must follow the world really shown, the first, and not the id left over from the earlier
    // visit.
    state()->setWorldXML("Designer_World.xml");
    state()->updateScenes(3, 2);
    LevelSelectorScene* ls = show<LevelSelectorScene>(LevelSelectorScene::scene());
    ASSERT_NE(ls, nullptr);
    EXPECT_EQ(ls->getLevelIcon(0)->getStringParam(), "A01.xml");
    EXPECT_EQ(spritesOf(ls, "GFX/Levels/bg_lvl_01.png").size(), 1u);
    EXPECT_EQ(spritesOf(ls, "GFX/Levels/bg_lvl_02.png").size(), 0u);
    EXPECT_EQ(count("playBackgroundMusic", "SFX/Niveaux/sfx_lvl_screen_w1.m4a"), 1);
}

TEST_F(LevelSelectorSceneTest, MedalHintsShowWhilePressed) {
    // One star on each level wins just the first medal, so its hint says it is won and the other
    // two say how to get theirs.
    for (const char* l : {"A01.xml", "A02.xml", "A03.xml", "A04.xml", "A05.xml", "A06.xml", "A07.xml"})
        level(l, LevelStatusWon, 1);
    LevelSelectorScene* ls = open(1);
    struct Case {
        float x;
        const char* text;
    } cases[] = {{645, "Got 1"}, {830, "Get 2"}, {1015, "Get 3"}};
    for (const Case& c : cases) {
        down(c.x, 500);
        EXPECT_TRUE(ls->getHelpLabel()->isVisible());
        EXPECT_EQ(ls->getHelpLabel()->getString(), c.text);
        up(c.x, 500);
        EXPECT_FALSE(ls->getHelpLabel()->isVisible());
    }
    // Pressing a medal shows its hint and leads nowhere.
    EXPECT_EQ(state()->getNextSceneId(), 2);
}

TEST_F(LevelSelectorSceneTest, SparklesPlayOnEachWonMedalEveryFourToSevenSeconds) {
    // Two stars everywhere win medals 1 and 2, so the third one has no sparkle at all.
    for (const char* l : {"C01.xml", "C02.xml", "C03.xml"})
        level(l, LevelStatusWon, 2);
    store().setInt("lastCupForWorld_W3.xml", 2); // shown before: the loop starts after 0.4 s
    LevelSelectorScene* ls = open(3);
    ASSERT_NE(ls->getMedalSparkle(0), nullptr);
    ASSERT_NE(ls->getMedalSparkle(1), nullptr);
    EXPECT_EQ(ls->getMedalSparkle(2), nullptr);
    EXPECT_EQ(ls->getMedalSparkle(1)->getOpacity(), 0);
    std::vector<double> dings;
    for (int f = 2; f <= 20 * 60; ++f) {
        const int before = count("playEffect", LevelSelectorScene::kSparkleSound);
        frames(1);
        if (count("playEffect", LevelSelectorScene::kSparkleSound) > before) dings.push_back(f / 60.0);
    }
    // Even the longest pauses leave room for six: rounds would start at 0.4, 7.37 and 14.34 s,
    // each with a second sound 0.75 s later, the last at 15.09 s, well within the 20 seconds.
    ASSERT_GE(dings.size(), 6u);
    EXPECT_NEAR(dings[0], 0.4, 1.0 / 60);
    EXPECT_NEAR(dings[1] - dings[0], 0.75, 1.5 / 60) << "the second medal a little later";
    // Even entries belong to the first medal and odd ones to the second, so a gap is measured from
    // one round's start to the next. The condition i + 1 < size drops a last round that the end of
    // the loop cut in half.
    for (size_t i = 2; i + 1 < dings.size(); i += 2) {
        const double gap = dings[i] - dings[i - 2];
        EXPECT_GE(gap, 4.0 - 1.0 / 60) << i;
        EXPECT_LE(gap, 6.97 + 1.0 / 60) << i;
        EXPECT_NEAR(dings[i + 1] - dings[i], 0.75, 1.5 / 60);
    }
}

TEST_F(LevelSelectorSceneTest, BackButtonAndBackKeyReturnToTheWorldSelector) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        // Values other than zero, so that the zeroes expected below show a real reset on the way
        // out.
        state()->setLevelPage(3);
        state()->setLevelsXMLIndex(3);
        state()->addNewLevel("X.xml");
        open(1);
        settle();
        sound->clear();
        if (key) {
            // The key is only queued here; the next frame delivers it.
            eng::Director::instance().queueBackKey();
            frames(1);
        } else {
            tap(70, 572);
        }
        EXPECT_EQ(state()->getPreviousSceneId(), 2);
        EXPECT_EQ(state()->getNextSceneId(), 4);
        EXPECT_EQ(state()->getLevelPage(), 0);
        EXPECT_EQ(state()->getLevelsXMLIndex(), 0);
        EXPECT_EQ(state()->getLevelsCount(), 0);
        EXPECT_EQ(calls("stopBackgroundMusic"), 1);
        // Gives the world selector time to take the stage. The cup sound is unloaded once when
        // this scene leaves it.
        frames(8);
        EXPECT_EQ(screenClass(), "WorldSelectorScene");
        EXPECT_EQ(count("unloadEffect", LevelSelectorScene::kCupSound), 1);
        eng::Director::instance().reset();
    }
}

} // namespace
} // namespace noctelle
