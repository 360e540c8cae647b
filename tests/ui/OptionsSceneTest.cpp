/*
 * Runs the options screen frame by frame and reads back where its credits column stands: how it
 * scrolls, freezes under a finger, follows a drag and starts over from the bottom edge. Opening
 * the screen already runs one frame, so the column has moved by 64 / 60 units when a test first
 * reads it. The version line and the two ways back to the menu are checked as well.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "tests/ui/MenusTestEnv.h"
#include "ui/OptionsScene.h"

namespace noctelle {
namespace {

class OptionsSceneTest : public MenusTest {
  protected:
    OptionsScene* open() { return show<OptionsScene>(OptionsScene::scene()); }
    static float top(OptionsScene* o) { return o->getCreditPicture(0)->getPositionY(); }
    // Each element's top lies on the bottom of the one before it, picture k then text k.
    static void expectColumn(OptionsScene* o, float firstTop) {
        float y = firstTop;
        for (int k = 0; k < OptionsScene::kCreditsCount; ++k) {
            SCOPED_TRACE(k);
            // The casts give both pointers one type, which the braced list needs. With the anchor
            // at the top centre, y less the height is where the next element has to start.
            for (eng::Sprite* s : {static_cast<eng::Sprite*>(o->getCreditPicture(k)),
                                   static_cast<eng::Sprite*>(o->getCreditText(k))}) {
                EXPECT_NEAR(s->getPositionY(), y, 0.01);
                EXPECT_EQ(s->getPositionX(), 568);
                EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
                y -= s->getContentSize().height;
            }
        }
    }
};

TEST_F(OptionsSceneTest, CreditsColumnKeepsAOneUnitSlotForAMissingPicture) {
    OptionsScene* o = open();
    ASSERT_NE(o, nullptr);
    expectColumn(o, top(o));
    EXPECT_NEAR(top(o), 500 + 64.f / 60, 0.01) << "one frame of scrolling";
    const char* const words[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    for (int k = 0; k < OptionsScene::kCreditsCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(o->getCreditText(k)->getString(), words[k]);
        EXPECT_FLOAT_EQ(o->getCreditText(k)->getFontSize(), k == 1 ? 44.f : 32.f);
        EXPECT_GT(o->getCreditText(k)->getContentSize().height, 0);
    }
    // Index 2 is the third picture, which the set-up does not write. The blank takes its place, so
    // the later pictures keep their index: 3 still shows image_04.
    EXPECT_EQ(o->getCreditPicture(2)->imageName(), "GFX/Common/ct_pixel_blank.png");
    EXPECT_EQ(o->getCreditPicture(2)->getContentSize().height, 1);
    EXPECT_EQ(o->getCreditPicture(3)->imageName(), "GFX/Options/image_04.png");
}

TEST_F(OptionsSceneTest, AHeldFingerFreezesTheScrollAndLiftingItResumesAt64UnitsASecond) {
    OptionsScene* o = open();
    const float start = top(o);
    frames(60);
    EXPECT_NEAR(top(o) - start, 64, 0.05);
    down(568, 300);
    EXPECT_TRUE(o->isTouching());
    const float held = top(o);
    frames(120);
    EXPECT_EQ(top(o), held);
    up(568, 300);
    EXPECT_FALSE(o->isTouching());
    frames(30);
    // up() runs a frame of its own, so 1 + 30 = 31 frames of scrolling have passed, about 33.07
    // units.
    EXPECT_NEAR(top(o) - held, 64 * 31 / 60.f, 0.05);
    expectColumn(o, top(o));
}

TEST_F(OptionsSceneTest, TheFingerDragsTheColumnDownToTheBottomEdgeAndBackUp) {
    OptionsScene* o = open();
    const float start = top(o);
    down(568, 600);
    for (float y = 590; y >= 500; y -= 10)
        move(568, y);
    EXPECT_NEAR(top(o), start - 100, 0.01);
    // Another 800 units down from a top near 401: the surplus has to be dropped at 0. Were it
    // kept, the column would stand near -399 and the move back up by 100 would not bring it to
    // 100.
    for (float y = 480; y >= -300; y -= 20)
        move(568, y);
    // The column stops with its top on the bottom edge...
    EXPECT_NEAR(top(o), 0, 0.01);
    // ...and follows the finger back up at once, not only once the scroll has brought it back.
    move(568, -200);
    EXPECT_NEAR(top(o), 100, 0.01);
    move(568, -260);
    EXPECT_NEAR(top(o), 40, 0.01);
    up(568, -260);
    expectColumn(o, top(o));
}

TEST_F(OptionsSceneTest, TheColumnComesRoundAgainFromBelowOnceItHasLeftTheTop) {
    OptionsScene* o = open();
    // The last text decides when the column has left. The move below puts its lower edge, position
    // less height, exactly on 640, the limit at which the column must not start over yet.
    eng::Label* last = o->getCreditText(OptionsScene::kCreditsCount - 1);
    // Just under the edge: it scrolls on.
    o->moveCredits(640 + last->getContentSize().height - last->getPositionY());
    const float before = top(o);
    o->updateCredits(0.5f);
    EXPECT_NEAR(top(o), before + 32, 0.01);
    // Past it: laid out again from the bottom edge, then scrolled.
    o->updateCredits(0.5f);
    EXPECT_NEAR(top(o), 32, 0.01);
    expectColumn(o, 32);
}

TEST_F(OptionsSceneTest, ShowsTheVersionLineAndAsksForAnInterstitial) {
    OptionsScene* o = open();
    // "%d" has no value to take, "%%" is a percent sign.
    EXPECT_EQ(o->getVersionLabel()->getString(), "Build 1.2.0 %d 100%");
    EXPECT_EQ(o->getVersionLabel()->getPosition(), eng::Vec2(120, 40));
    EXPECT_FLOAT_EQ(o->getVersionLabel()->getFontSize(), 20);
    EXPECT_EQ(hostCalls("showInterstitial"), (std::vector<std::string>{""}));
}

TEST_F(OptionsSceneTest, BackButtonAndBackKeyReturnToTheMenuWithTheMusicOn) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        open();
        sound->clear();
        if (key) {
            eng::Director::instance().queueBackKey();
            frames(1);
        } else {
            tap(70, 572);
        }
        EXPECT_EQ(Singleton::getInstance()->getPreviousSceneId(), 12);
        EXPECT_EQ(Singleton::getInstance()->getNextSceneId(), 1);
        EXPECT_EQ(calls("stopBackgroundMusic"), 0);
        // Puts the scene ids back between the passes, so that the 12 left by the button cannot
        // satisfy the check after the back key.
        Singleton::getInstance()->updateScenes(1, 1);
        eng::Director::instance().reset();
    }
}

} // namespace
} // namespace noctelle
