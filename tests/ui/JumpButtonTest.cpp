#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/UiTestEnv.h"
#include "ui/JumpButton.h"

namespace noctelle {
namespace {

class JumpButtonTest : public UiTest {
  protected:
    JumpButton* made(int* calls = nullptr) {
        return JumpButton::jumpButtonWithName(
            "Tap to go on", nullptr,
            [calls](eng::Ref*) {
                if (calls) ++*calls;
            },
            eng::Vec2(568, 200));
    }
    static eng::Vec2 pixel(JumpButton* b) { return b->getActionPixel()->getPosition(); }
};

TEST_F(JumpButtonTest, BuildsLabelAndHitAreaOnTheHoppingPixel) {
    struct Case {
        int deviceType;
        int border; // what setTouchBorder(10) stores
    } cases[] = {{1, 60}, {2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceType);
        Singleton::getInstance()->setDeviceType(c.deviceType);
        JumpButton* b = made();
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->getChildrenCount(), 1u);
        EXPECT_EQ(b->getChildren().front(), b->getActionPixel());
        EXPECT_EQ(b->getBtLabel()->getParent(), b->getActionPixel());
        EXPECT_EQ(b->getButton()->getParent(), b->getActionPixel());
        EXPECT_EQ(b->getBtLabel()->getFontSize(), 30);
        EXPECT_EQ(b->getPosition(), eng::Vec2(568, 200));
        EXPECT_FALSE(b->isRunning());
        EXPECT_EQ(b->getMoveDirection(), 1);
        EXPECT_FLOAT_EQ(b->getDelay(), 0.3f);

        eng::Size text = b->getBtLabel()->getContentSize();
        ASSERT_GT(text.width, 0);
        float made = c.deviceType == 1 ? 50.f : 0.f;
        EXPECT_FLOAT_EQ(b->getButton()->getScaleX(), text.width + made);
        EXPECT_FLOAT_EQ(b->getButton()->getScaleY(), text.height + made);
        b->setTouchBorder(10);
        EXPECT_EQ(b->getTouchBorder(), c.border);
        EXPECT_FLOAT_EQ(b->getButton()->getScaleX(), text.width + c.border);
        // A longer text widens the hit area, and starts the hopping.
        b->setString("A much longer text to tap");
        EXPECT_GT(b->getButton()->getScaleX(), text.width + c.border);
        EXPECT_TRUE(b->isRunning());
    }
}

// Each hop moves 8 units sideways and rises or dips 8 at its middle; the four hop orders differ.
TEST_F(JumpButtonTest, HopsInTheOrderOfItsDirection) {
    struct Hop {
        float endX; // at the end of the hop, from rest
        float midY; // at its middle
    };
    // Hops A (-8, dip), B (+8, rise), C (+8, dip), D (-8, rise) in the orders 1 A B C D,
    // 2 B A D C, 3 D C B A, 4 C D A B, written as the positions they pass.
    struct Case {
        int direction;
        std::vector<Hop> path;
    } cases[] = {
        {1, {{-8, -8}, {0, 8}, {8, -8}, {0, 8}}},
        {2, {{8, 8}, {0, -8}, {-8, 8}, {0, -8}}},
        {3, {{-8, 8}, {0, -8}, {8, 8}, {0, -8}}},
        {4, {{8, -8}, {0, 8}, {-8, -8}, {0, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        JumpButton* b = made();
        stage({b});
        b->setMoveDirection(c.direction);
        b->setDelay(0.1f); // 6 frames a hop
        b->start();
        float x = 0;
        for (int round = 0; round < 2; ++round) {
            for (const Hop& h : c.path) {
                frames(3);
                EXPECT_NEAR(pixel(b).y, h.midY, 1e-3);
                EXPECT_NEAR(pixel(b).x, (x + h.endX) / 2, 1e-3);
                frames(3);
                EXPECT_NEAR(pixel(b).x, h.endX, 1e-3);
                EXPECT_NEAR(pixel(b).y, 0, 1e-3);
                x = h.endX;
            }
        }
    }
}

TEST_F(JumpButtonTest, StopHideShowAndDelay) {
    int calls = 0;
    JumpButton* b = made(&calls);
    stage({b});
    b->setDelay(0.2f);
    EXPECT_FALSE(b->isRunning()) << "a stopped button only stores the new duration";
    b->start();
    frames(5);
    EXPECT_NE(pixel(b), eng::Vec2(0, 0));
    // A new duration while running restarts the loop from rest.
    b->setDelay(0.1f);
    EXPECT_EQ(pixel(b), eng::Vec2(0, 0));
    frames(6);
    EXPECT_NEAR(pixel(b).x, -8, 1e-3) << "first hop done after 0.1 s";

    b->hide();
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(pixel(b), eng::Vec2(0, 0));
    EXPECT_FALSE(b->getBtLabel()->isVisible());
    EXPECT_FALSE(b->getButtonItem()->isEnabled());
    frames(10);
    EXPECT_EQ(pixel(b), eng::Vec2(0, 0));
    touch(eng::TouchPhase::Began, 1, 568, 200);
    touch(eng::TouchPhase::Ended, 1, 568, 200);
    frames(1);
    EXPECT_EQ(calls, 0);

    b->show();
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(b->getBtLabel()->isVisible());
    touch(eng::TouchPhase::Began, 2, 568, 200);
    touch(eng::TouchPhase::Ended, 2, 568, 200);
    frames(1);
    EXPECT_EQ(calls, 1);
    b->stop();
    EXPECT_EQ(pixel(b), eng::Vec2(0, 0));
    EXPECT_TRUE(b->getButtonItem()->isEnabled()) << "stop leaves the item as it was";
}

} // namespace
} // namespace noctelle
