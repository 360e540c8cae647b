// GameScene camera: pans clamped to the level's edges, the background's parallax share, a level
// the size of the view that never moves, and aiming that stays exact after a pan.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayTestEnv.h"

namespace noctelle {
namespace {

class GameSceneCameraTest : public PlayTest {};

TEST_F(GameSceneCameraTest, LevelNoLargerThanTheViewNeverPans) {
    struct Case {
        const char* level;
        float width, height;
    } cases[] = {{"aim.xml", 1024.f, 640.f}, {"narrow.xml", 600.f, 400.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameScene* s = open(c.level);
        const eng::Vec2 layer = s->ElementLayer->getPosition();
        const eng::Vec2 background = s->BackgroundSprite->getPosition();
        for (eng::Vec2 d : {eng::Vec2(40.f, 0.f), eng::Vec2(-40.f, 0.f), eng::Vec2(0.f, 40.f),
                            eng::Vec2(0.f, -40.f), eng::Vec2(-500.f, 300.f)}) {
            s->updateCameraPos(d.x, d.y);
            EXPECT_EQ(s->ElementLayer->getPosition(), layer);
            EXPECT_EQ(s->BackgroundSprite->getPosition(), background);
        }
        EXPECT_EQ(s->CameraBounds.left, 112.f);
        EXPECT_EQ(s->CameraBounds.right, 112.f + c.width);
        EXPECT_EQ(s->CameraBounds.top, c.height);
        EXPECT_EQ(s->CameraBounds.bottom, 0.f);
    }
}

TEST_F(GameSceneCameraTest, WideLevelStopsAtItsEdgesAndTheBackgroundFollowsByHalf) {
    // 2048 x 1280 with a 1536 x 960 background: the background travels half as far.
    GameScene* s = open("wide.xml");
    ASSERT_FLOAT_EQ(s->ParallaxRatio.x, 0.5f);
    ASSERT_FLOAT_EQ(s->ParallaxRatio.y, 0.5f);
    const eng::Vec2 home = s->BackgroundSprite->getPosition();
    struct Case {
        eng::Vec2 pan;
        eng::Vec2 layer; // element layer after the pan
    } cases[] = {
        {{100.f, 100.f}, {0.f, 0.f}}, // the left and bottom edges are already in place
        {{-600.f, -200.f}, {-600.f, -200.f}},
        {{-2000.f, -2000.f}, {-1024.f, -640.f}}, // right edge on x = 1136, top edge on y = 640
        {{300.f, 100.f}, {-724.f, -540.f}},
        {{5000.f, 5000.f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pan.x) + "," + std::to_string(c.pan.y));
        s->updateCameraPos(c.pan.x, c.pan.y);
        EXPECT_EQ(s->ElementLayer->getPosition(), c.layer);
        EXPECT_EQ(s->BackgroundSprite->getPosition(), home + c.layer * 0.5f);
        EXPECT_EQ(s->CameraBounds.left, 112.f + c.layer.x);
        EXPECT_EQ(s->CameraBounds.right, 2048.f + 112.f + c.layer.x);
        EXPECT_EQ(s->CameraBounds.bottom, c.layer.y);
        EXPECT_EQ(s->CameraBounds.top, 1280.f + c.layer.y);
    }
}

TEST_F(GameSceneCameraTest, DragOnFreeGroundPansAndAimingStaysExactAfterwards) {
    GameScene* s = open("wide.xml");
    ASSERT_TRUE(down(s, eng::Vec2(900.f, 500.f)));
    EXPECT_EQ(s->TouchMode, 1);
    move(s, eng::Vec2(800.f, 450.f));
    move(s, eng::Vec2(600.f, 300.f));
    up(s, eng::Vec2(600.f, 300.f));
    ASSERT_EQ(s->ElementLayer->getPosition(), eng::Vec2(-300.f, -200.f));

    // The apple now shows 300 left and 200 down of where it lies in the level.
    const eng::Vec2 a = placeApple(s, 4.f, 3.f);
    ASSERT_EQ(a, eng::Vec2(560.f - 300.f, 420.f - 200.f));
    ASSERT_TRUE(down(s, zoneCentre(s)));
    ASSERT_EQ(s->TouchMode, 2);
    EXPECT_EQ(s->AimingArrow->getPosition(), eng::Vec2(560.f, 420.f));
    move(s, a + eng::Vec2(120.f, 160.f));
    EXPECT_FLOAT_EQ(s->AimDistance, 200.f);
    const float turns = (s->AimAngle - std::atan2(160.f, 120.f)) / (2.f * kPi);
    EXPECT_NEAR(turns, std::round(turns), 1e-6f);
    up(s, a + eng::Vec2(120.f, 160.f));
    EXPECT_EQ(s->ShotsUsed, 1);
}

} // namespace
} // namespace noctelle
