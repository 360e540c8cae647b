// GameScene thrower editing: notches of angle and power with their clicks, the reach of the
// finger, the limits behind the thrower, overlapping throwers, notches and limits a file leaves
// open, and the settings carried over a restart.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayTestEnv.h"

namespace noctelle {
namespace {

// Indexes in throwers.xml.
const int kThrower = 1; // turns in notches of 22.5 degrees, power 1 to 6 by 0.5
const int kOpen = 2;    // notches of zero, no limits
const int kUnder = 3;   // two editable throwers overlapping, the later one on top
const int kOver = 4;

class GameSceneEditingTest : public PlayTest {
  protected:
    static eng::Vec2 centre(GameScene* s, int index) {
        const b2Vec2 p = s->Elements[index]->getBody()->GetPosition();
        return s->ElementLayer->getPosition() + eng::Vec2(p.x, p.y) * kPixelsPerMeter;
    }
    // Where the finger is to turn the thrower's top to `angle` (counter-clockwise from up) at
    // `reach` units from its centre.
    static eng::Vec2 finger(GameScene* s, int index, float angle, float reach) {
        return centre(s, index) + eng::Vec2(-reach * std::sin(angle), reach * std::cos(angle));
    }
    static float angleOf(GameScene* s, int index) { return s->Elements[index]->getBody()->GetAngle(); }
    static float powerOf(GameScene* s, int index) { return s->Elements[index]->getGEThrowDatas().Power; }
    size_t clicks() const {
        size_t n = 0;
        for (const std::string& f : sound->files("playEffect"))
            n += f == "SFX/InGame/sfx_renvoi_cran.m4a";
        return n;
    }
    static bool lampIs(GameScene* s, int index, int step) {
        const eng::Color3B c = s->Elements[index]->getChildByTag(1)->getColor();
        const eng::Color3B w = s->PowerColours[step];
        return c.r == w.r && c.g == w.g && c.b == w.b;
    }
};

TEST_F(GameSceneEditingTest, SnapsToTheNearestNotch) {
    const float twoPi = 2.f * kPi;
    struct Case {
        float value, first, notch, last, snapped;
    } cases[] = {
        {0.2f, -twoPi, kPi / 8.f, twoPi, kPi / 8.f}, // nearer the notch above
        {0.19f, -twoPi, kPi / 8.f, twoPi, 0.f},      // nearer the notch below
        {-7.f, -twoPi, kPi / 8.f, twoPi, -twoPi},    // below the series: its first value
        {7.f, -twoPi, kPi / 8.f, twoPi, twoPi},      // above it: its last
        {2.25f, 1.f, 0.5f, 6.f, 2.f},                // a tie goes down
        {5.9f, 1.f, 0.5f, 6.f, 6.f},
        {6.f, 1.f, 2.f, 6.f, 5.f},   // the series stops below the top
        {2.3f, 1.f, 0.f, 6.f, 2.3f}, // no notch: left as it is
        {2.3f, 1.f, -0.5f, 6.f, 2.3f},
        {2.3f, 5.f, 0.5f, 4.f, 2.3f},         // an empty series
        {0.37f, -twoPi, 1e-9f, twoPi, 0.37f}, // a notch too fine to walk, at once
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GameScene::snapToNotch(c.value, c.first, c.notch, c.last), c.snapped, 1e-5f)
            << c.value << " by " << c.notch;

    // Within limits: the nearest notch inside them, a limit on a notch kept, limits closer
    // than a notch giving the limit itself, unset limits holding nothing.
    const float d = kPi / 180.f;
    struct Limited {
        float angle, lower, upper, notch, held; // degrees
    } limited[] = {
        {-40.f, -30.f, 90.f, 45.f, 0.f},        {100.f, -30.f, 90.f, 45.f, 90.f},
        {50.f, -30.f, 90.f, 45.f, 45.f},        {-50.f, -60.f, 60.f, 22.5f, -45.f},
        {70.f, -4000.f, -4000.f, 22.5f, 67.5f}, {20.f, 5.f, 10.f, 45.f, 10.f},
    };
    for (const Limited& c : limited) {
        struct_throw t;
        t.MaxAngle = c.lower == -4000.f ? kUnset : c.lower * d;
        t.MinAngle = c.upper == -4000.f ? kUnset : c.upper * d;
        t.AngleDelta = c.notch * d;
        EXPECT_NEAR(GameScene::snapAngleWithinLimits(c.angle * d, t) / d, c.held, 1e-3f) << c.angle;
    }
}

TEST_F(GameSceneEditingTest, AngleTurnsInNotchesWithAClickPerNotch) {
    GameScene* s = open("throwers.xml");
    // Off its notches before the edit: the first update snaps it without a click.
    s->Elements[kThrower]->getBody()->SetTransform(s->Elements[kThrower]->getBody()->GetPosition(), 0.2f);
    sound->clear();
    ASSERT_TRUE(down(s, centre(s, kThrower)));
    EXPECT_EQ(s->TouchMode, 4);
    EXPECT_EQ(s->SelectedElementIndex, kThrower);
    EXPECT_EQ(s->AccessoryPanel->getPosition(), centre(s, kThrower));
    EXPECT_NEAR(angleOf(s, kThrower), kPi / 8.f, 1e-5f);
    EXPECT_EQ(clicks(), 0u);

    struct Step {
        float angle;   // where the finger points
        float snapped; // the thrower's angle after the move
        size_t clicks; // clicks so far
    } steps[] = {
        {0.19f, 0.f, 1u},
        {0.2f, kPi / 8.f, 2u},
        {0.25f, kPi / 8.f, 2u}, // same notch: silent
        {-0.9f, -kPi / 4.f, 3u},
        // The limits (-60 and 60 degrees) lie between notches: a finger past one, in front or
        // behind, holds the thrower on the last notch inside it, never on the one beyond.
        {-1.2f, -kPi / 4.f, 3u},
        {kPi, -kPi / 4.f, 3u},
        {kPi * 0.75f, kPi / 4.f, 4u}, // behind on the other side: the upper limit
        {1.2f, kPi / 4.f, 4u},
        {1.f, kPi / 4.f, 4u},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.angle);
        move(s, finger(s, kThrower, st.angle, 166.f));
        EXPECT_NEAR(angleOf(s, kThrower), st.snapped, 1e-5f);
        EXPECT_NEAR(s->AnglePointer->getRotation(), -st.snapped * 57.29578f, 1e-3f);
        EXPECT_EQ(clicks(), st.clicks);
    }
    up(s, finger(s, kThrower, 1.f, 166.f));
    EXPECT_EQ(s->TouchMode, -1);
    EXPECT_EQ(s->AccessoryPanel->getPosition(), eng::Vec2(-4000.f, -4000.f));
    EXPECT_NEAR(angleOf(s, kThrower), kPi / 4.f, 1e-5f);
}

TEST_F(GameSceneEditingTest, PowerFollowsTheFingersReachInFrontOfTheThrower) {
    struct Case {
        float reach;
        float power;
        int step;     // colour step of the bar and the lamp
        float height; // live bar height
    } cases[] = {
        {30.f, 1.f, 0, 0.f},                            // inside the dead zone: the weakest
        {166.f, 3.f, 4, 40.6f}, {126.f, 2.f, 2, 20.8f}, // 2.2 snaps to 2
        {227.f, 4.f, 6, 60.4f},                         // 4.22 snaps to 4
        {400.f, 6.f, 9, 100.f},                         // beyond the reach limit: the strongest
    };
    GameScene* s = open("throwers.xml");
    ASSERT_TRUE(down(s, centre(s, kThrower)));
    EXPECT_EQ(s->PowerStartBar->getScaleY(), s->getPowerStep(3.f).height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reach);
        move(s, finger(s, kThrower, 0.f, c.reach));
        EXPECT_NEAR(powerOf(s, kThrower), c.power, 1e-5f);
        EXPECT_NEAR(s->PowerLiveBar->getScaleY(), c.height, 1e-3f);
        EXPECT_TRUE(lampIs(s, kThrower, c.step));
        EXPECT_NEAR(angleOf(s, kThrower), 0.f, 1e-6f);
    }
    EXPECT_EQ(s->PowerPercent, 250.f);
    // The start bar still shows the power the edit began with.
    EXPECT_EQ(s->PowerStartBar->getScaleY(), s->getPowerStep(3.f).height);
    up(s, finger(s, kThrower, 0.f, 400.f));
    EXPECT_EQ(powerOf(s, kThrower), 6.f);
}

TEST_F(GameSceneEditingTest, FingerBehindTheThrowerLeavesThePower) {
    GameScene* s = open("throwers.xml");
    ASSERT_TRUE(down(s, centre(s, kThrower)));
    move(s, finger(s, kThrower, 0.f, 400.f));
    ASSERT_EQ(powerOf(s, kThrower), 6.f);
    // Straight below, far away: the thrower turns onto a limit but keeps its power.
    move(s, finger(s, kThrower, kPi, 100.f));
    EXPECT_EQ(powerOf(s, kThrower), 6.f);
}

TEST_F(GameSceneEditingTest, OverlappingThrowersTheLaterOneIsEdited) {
    GameScene* s = open("throwers.xml");
    const eng::Vec2 between = (centre(s, kUnder) + centre(s, kOver)) * 0.5f;
    ASSERT_TRUE(s->Elements[kUnder]->boundingBox().containsPoint(between - s->ElementLayer->getPosition()));
    ASSERT_TRUE(down(s, between));
    EXPECT_EQ(s->SelectedElementIndex, kOver);
    // Outside the reach of every thrower the touch drags the view.
    up(s, between);
    ASSERT_TRUE(down(s, centre(s, kThrower) + eng::Vec2(0.f, 60.f)));
    EXPECT_EQ(s->SelectedElementIndex, -1);
    EXPECT_EQ(s->TouchMode, 1);
}

TEST_F(GameSceneEditingTest, NotchesAndLimitsTheFileLeavesOpenHoldNothing) {
    GameScene* s = open("throwers.xml");
    ASSERT_EQ(s->Elements[kOpen]->getGEThrowDatas().AngleDelta, 0.f);
    ASSERT_EQ(s->Elements[kOpen]->getGEThrowDatas().MaxAngle, kUnset);
    ASSERT_TRUE(down(s, centre(s, kOpen)));
    ASSERT_EQ(s->SelectedElementIndex, kOpen);
    move(s, finger(s, kOpen, 0.3f, 103.f));
    EXPECT_NEAR(angleOf(s, kOpen), 0.3f, 1e-4f);
    EXPECT_NEAR(powerOf(s, kOpen), 1.74f, 1e-4f);
    // Behind it, with no limit to rest on, it simply turns round.
    move(s, finger(s, kOpen, 2.5f, 103.f));
    EXPECT_NEAR(angleOf(s, kOpen), 2.5f, 1e-4f);
    up(s, finger(s, kOpen, 2.5f, 103.f));
    EXPECT_NEAR(angleOf(s, kOpen), 2.5f, 1e-4f);
}

TEST_F(GameSceneEditingTest, RestartKeepsTheThrowersSettings) {
    GameScene* s = open("throwers.xml");
    ASSERT_TRUE(down(s, centre(s, kThrower)));
    move(s, finger(s, kThrower, 0.4f, 241.f)); // 4.5, one notch up
    up(s, finger(s, kThrower, 0.4f, 241.f));
    ASSERT_NEAR(angleOf(s, kThrower), kPi / 8.f, 1e-5f);
    ASSERT_EQ(powerOf(s, kThrower), 4.5f);
    s->saveAccessoriesDatas();
    ASSERT_EQ(state()->getAccessoriesDatasCount(), 4); // every thrower, in index order
    EXPECT_EQ(state()->getSavedAccessoryIndexAtIndex(0), kThrower);
    EXPECT_EQ(state()->getSavedAccessoryTypeAtIndex(0), GETypeThrower);

    state()->setIGInitAccessoriesDatas(true);
    s = open("throwers.xml");
    EXPECT_NEAR(angleOf(s, kThrower), kPi / 8.f, 1e-5f);
    EXPECT_EQ(powerOf(s, kThrower), 4.5f);
    EXPECT_TRUE(lampIs(s, kThrower, 7));
    EXPECT_NEAR(angleOf(s, kOpen), 0.f, 1e-6f);

    // After a second restart the latest record of a thrower wins.
    s->Elements[kThrower]->setThrowPower(2.f);
    s->saveAccessoriesDatas();
    s = open("throwers.xml");
    EXPECT_EQ(powerOf(s, kThrower), 2.f);
    EXPECT_TRUE(lampIs(s, kThrower, 2));

    // Coming back from the level selector starts from the file again.
    state()->setIGInitAccessoriesDatas(false);
    state()->cleanAccessoriesDatas();
    s = open("throwers.xml");
    EXPECT_EQ(powerOf(s, kThrower), 3.f);
    EXPECT_NEAR(angleOf(s, kThrower), 0.f, 1e-6f);
}

} // namespace
} // namespace noctelle
