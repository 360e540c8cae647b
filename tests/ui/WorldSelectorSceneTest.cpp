/*
 * Plays through the world selector, which has one page per world of the catalogue: what a page
 * shows, how swipes and dots turn the pages, and which touches open a world or leave the screen.
 * The pages lie 900 units apart in one container that stands at -900 times the current page, and
 * the dots are 80 apart. The outcome is read from the screen's getters and from the Singleton,
 * whose next scene id stays 1 as long as no world is opened.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Singleton.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/WorldSelectorScene.h"

namespace noctelle {
namespace {

class WorldSelectorSceneTest : public MenusTest {
  protected:
    WorldSelectorScene* open() { return show<WorldSelectorScene>(WorldSelectorScene::scene()); }
    // Stores the star counts under the keys the screen reads, such as "A01.xml_levelStarsCount".
    // Levels beyond the end of counts stay unset, which is how a world gets unplayed levels;
    // counts must not be longer than levels.
    static void stars(const std::vector<std::string>& levels, const std::vector<int>& counts) {
        for (size_t i = 0; i < counts.size(); ++i)
            store().setInt(levels[i] + "_levelStarsCount", counts[i]);
    }
    static bool has(const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
};

TEST_F(WorldSelectorSceneTest, EachWorldPageShowsItsTitlePointsStarsAndMedal) {
    // The sum is 13 of 7 * 3 = 21 stars. The lowest count in the world is 1 and the medal expected
    // below is number 1, just as three levels with 3 stars each give medal 3.
    stars(levels("A", 7), {1, 2, 3, 1, 1, 2, 3}); // bronze
    stars(levels("B", 10), {3, 2, 2});            // 7 stars, no medal: B04 has none
    stars(levels("C", 3), {3, 3, 3});             // gold
    store().setInt("B01.xml_levelPointsCount", 1200);
    store().setInt("B02.xml_levelPointsCount", 34);
    WorldSelectorScene* ws = open();
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(ws->getPagesCount(), 3);
    struct Case {
        const char *title, *points, *stars, *medal;
    } cases[] = {
        {"First", "0", "13/21", "GFX/Levels/ct_medal_1.png"},
        {"Second", "1234", "7/30", nullptr},
        {"Third", "0", "9/9", "GFX/Levels/ct_medal_3.png"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(ws->getWorldOverlay(i)->getPosition(), eng::Vec2(900.f * i + 568, 285));
        eng::Sprite* data = ws->getDataNode(i);
        EXPECT_EQ(data->getPosition(), eng::Vec2(900.f * i, 0));
        EXPECT_EQ(texts(data), (std::vector<std::string>{c.title, "Score", c.points, c.stars}));
        int medals = 0;
        for (int m = 1; m <= 3; ++m) {
            const std::string picture = "GFX/Levels/ct_medal_" + std::to_string(m) + ".png";
            for (eng::Sprite* s : spritesOf(data, picture)) {
                ++medals;
                EXPECT_EQ(c.medal, picture);
                EXPECT_EQ(s->getPosition(), eng::Vec2(930, 450));
                EXPECT_FLOAT_EQ(s->getRotation(), 15.f);
            }
        }
        EXPECT_EQ(medals, c.medal ? 1 : 0);
        EXPECT_EQ(spritesOf(ws->getWorldOverlay(i), "GFX/Worlds/ct_world_0" + std::to_string(i + 1) + ".png")
                      .size(),
                  1u);
    }
    // Three dots 80 apart around the middle; the first page is marked.
    std::vector<float> dots;
    // All three dots carry the unselected picture, the first page's too: the mark is a sprite of
    // its own that is moved onto the current dot.
    for (eng::Sprite* s : spritesOf(ws, "GFX/Levels/pagination_unselect.png"))
        dots.push_back(s->getPositionX());
    EXPECT_EQ(dots, (std::vector<float>{488, 568, 648}));
    EXPECT_EQ(ws->getSelectedDot()->getPosition(), eng::Vec2(488, 26));
    EXPECT_EQ(count("playBackgroundMusic", WorldSelectorScene::kMusic), 1);
}

TEST_F(WorldSelectorSceneTest, SwipesOfMoreThanAHundredUnitsTurnThePageWithinTheWorlds) {
    struct Case {
        int from;
        float x1, x2;
        int to;
    } cases[] = {
        {0, 600, 750, 0}, {2, 700, 550, 2}, // past the first and the last page: back in place
        {0, 700, 600, 0}, {0, 700, 599, 1}, // exactly 100 is not enough, 101 is
        {1, 500, 600, 1}, {1, 500, 601, 0}, {1, 600, 590, 1},
    };
    WorldSelectorScene* ws = open();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ": " + std::to_string(c.x1) + " -> " + std::to_string(c.x2));
        // A duration of 0 puts the page in place at once, so each case starts from its own page
        // whatever the case before it left behind.
        ws->moveToPage(c.from, 0.f);
        drag(c.x1, c.x2, 300);
        // This holds for a swipe that turns no page as well, since the pages still have to slide
        // back to where they were.
        EXPECT_TRUE(ws->isBusy()) << "moving";
        frames(20);
        EXPECT_FALSE(ws->isBusy());
        EXPECT_EQ(ws->getCurrentPage(), c.to);
        EXPECT_EQ(ws->getPageContainer()->getPositionX(), -900.f * c.to);
        EXPECT_EQ(ws->getSelectedDot()->getPositionX(), 488.f + 80 * c.to);
        EXPECT_EQ(Singleton::getInstance()->getNextSceneId(), 1) << "no world opened";
    }
    // A dot goes straight to its page, also while a swipe still moves the pages.
    tap(648, 26);
    // No extra frames are run here: the tap alone brings the container to -900 * 2 = -1800, so a
    // dot jumps where a swipe slides.
    EXPECT_EQ(ws->getCurrentPage(), 2);
    EXPECT_EQ(ws->getPageContainer()->getPositionX(), -1800.f);
    drag(700, 500, 300);
    tap(488, 26);
    frames(20);
    EXPECT_EQ(ws->getCurrentPage(), 0);
    EXPECT_EQ(ws->getPageContainer()->getPositionX(), 0.f);
    EXPECT_EQ(ws->getSelectedDot()->getPositionX(), 488.f);
}

// The overlay picture is 600 by 400 and centred on (568, 285); its frame of 720 by 480 on screen
// means a scale of 1.2. The outside points miss that frame by only 5 to 8 units.
TEST_F(WorldSelectorSceneTest, OnlyATapOnTheShownWorldOpensIt) {
    WorldSelectorScene* ws = open();
    Singleton* state = Singleton::getInstance();
    ws->moveToPage(1, 0.f);
    // The frame spans x 208..928, y 45..525 on screen.
    for (eng::Vec2 outside : {eng::Vec2(200, 300), eng::Vec2(568, 530), eng::Vec2(935, 300)}) {
        tap(outside.x, outside.y);
        EXPECT_EQ(state->getNextSceneId(), 1) << outside.x << "," << outside.y;
    }
    drag(560, 600, 300); // ends over the frame
    frames(20);
    EXPECT_EQ(state->getNextSceneId(), 1);
    drag(800, 600, 300); // a swipe, and a tap while the page still moves
    tap(568, 300);
    EXPECT_EQ(state->getNextSceneId(), 1);
    frames(20);
    ASSERT_EQ(ws->getCurrentPage(), 2);

    sound->clear();
    // This point is 8 units inside the right edge and 5 above the lower one, so the whole frame
    // has to react, not just its middle. Page 2 counts from 0 while the selected world's id counts
    // from 1, hence 3.
    tap(920, 50);
    EXPECT_EQ(state->getWorldXML(), "W3.xml");
    EXPECT_EQ(state->getSelectedWorldID(), 3);
    EXPECT_EQ(state->getPreviousSceneId(), 4);
    EXPECT_EQ(state->getNextSceneId(), 2);
    EXPECT_EQ(calls("stopBackgroundMusic"), 1);
    frames(8);
    EXPECT_EQ(screenClass(), "LevelSelectorScene");
}

TEST_F(WorldSelectorSceneTest, OpensOnTheWorldLastVisited) {
    // The world has to be set before the screen is opened, because the starting page is chosen
    // while it is being built.
    Singleton::getInstance()->setWorldXML("W3.xml");
    WorldSelectorScene* ws = open();
    EXPECT_EQ(ws->getCurrentPage(), 2);
    EXPECT_EQ(ws->getPageContainer()->getPositionX(), -1800.f);
    EXPECT_EQ(ws->getSelectedDot()->getPosition(), eng::Vec2(648, 26));
}

TEST_F(WorldSelectorSceneTest, PagesFollowTheCatalogueAndAWorldWithoutItsFileShowsNoData) {
    // Replaces the three worlds of the set-up before the screen is opened. The second entry names
    // a file the fixture tree lacks, so its page and data node exist but hold no labels.
    makeCatalogue({{"W7.xml", levels("A", 7)}, {"Gone.xml", levels("G", 4)}});
    WorldSelectorScene* ws = open();
    ASSERT_EQ(ws->getPagesCount(), 2);
    EXPECT_EQ(texts(ws->getDataNode(0)).size(), 4u);
    EXPECT_TRUE(texts(ws->getDataNode(1)).empty());
    ws->moveToPage(1, 0.f);
    drag(700, 500, 300);
    frames(20);
    EXPECT_EQ(ws->getCurrentPage(), 1) << "no empty page after the last world";
    EXPECT_EQ(ws->getPageContainer()->getPositionX(), -900.f);
}

TEST_F(WorldSelectorSceneTest, BackButtonAndBackKeyGoToTheMainMenu) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        open();
        // A screen just put on stage does not take touches yet, so without this wait the tap on
        // the back button would be lost.
        settle();
        sound->clear();
        if (key) {
            eng::Director::instance().queueBackKey();
            frames(1);
        } else {
            tap(70, 572);
        }
        EXPECT_EQ(Singleton::getInstance()->getPreviousSceneId(), 4);
        EXPECT_EQ(Singleton::getInstance()->getNextSceneId(), 1);
        EXPECT_EQ(calls("stopBackgroundMusic"), 1);
        // Clears the previous id of 4 that the button pass left, so that the back key has to set
        // it anew.
        Singleton::getInstance()->updateScenes(1, 1);
        eng::Director::instance().reset();
    }
}

} // namespace
} // namespace noctelle
