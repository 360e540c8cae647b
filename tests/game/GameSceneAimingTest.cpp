// GameScene aiming and throwing: which touches are taken, the dead zone and the cap of a drag,
// the clamps to the owl's throwing side, the power gauge's colour steps, a cancelled drag, and a
// throw made through the director's touch queue.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayTestEnv.h"
#include "engine/Label.h"

namespace noctelle {
namespace {

class GameSceneAimingTest : public PlayTest {};

GameElement* apple(GameScene* s) {
    return s->Elements[s->ProjectileIndex];
}

TEST_F(GameSceneAimingTest, ReleaseDistanceDecidesWhetherAndHowHardTheAppleFlies) {
    struct Case {
        float drag; // straight up from the apple
        bool throws;
        float power;
    } cases[] = {
        {40.f, false, 0.f},
        {66.f, false, 0.f},        // the dead zone's edge throws nothing
        {66.01f, true, 1.000143f}, // just outside it, just above the weakest throw
        {200.f, true, 1.f + 134.f / 70.f},
        {346.f, true, 5.f},
        {520.f, true, 5.f}, // beyond the cap, the same as the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        GameScene* s = open("aim.xml");
        ASSERT_NE(s->ProjectileIndex, -1);
        const eng::Vec2 a = placeApple(s, 2.f, 2.f);
        ASSERT_TRUE(down(s, zoneCentre(s)));
        EXPECT_EQ(s->TouchMode, 2);
        move(s, a + eng::Vec2(0.f, c.drag));
        if (c.throws) {
            EXPECT_NEAR(s->getShootPowerValue(), c.power, 1e-4f);
        }
        up(s, a + eng::Vec2(0.f, c.drag));

        b2Body* body = apple(s)->getBody();
        EXPECT_EQ(s->ShotsUsed, c.throws ? 1 : 0);
        EXPECT_EQ(apple(s)->getGEHasBeenShot(), c.throws);
        EXPECT_EQ(body->GetType(), c.throws ? b2_dynamicBody : b2_staticBody);
        if (c.throws) {
            // Straight up, with the impulse of the power.
            EXPECT_NEAR(body->GetLinearVelocity().x * body->GetMass(), 0.f, 1e-4f);
            EXPECT_NEAR(body->GetLinearVelocity().y * body->GetMass(), c.power, 1e-3f);
            EXPECT_TRUE(s->TimerRunning);
        }
        EXPECT_EQ(s->TouchMode, -1);
        EXPECT_FALSE(s->AimingInProgress);
        EXPECT_TRUE(s->Elements[s->PlayerIndex]->isVisible());
    }
}

TEST_F(GameSceneAimingTest, AimIsClampedToTheOwlsSide) {
    struct Case {
        const char* level;
        eng::Vec2 finger; // from the apple
        bool valid;
        float angle;
    } cases[] = {
        // Throwing to the right: up-right is free, up-left aims straight up, down-right flat.
        {"aim.xml", {100.f, 100.f}, true, kPi / 4.f},
        {"aim.xml", {-100.f, 100.f}, true, kPi / 2.f},
        {"aim.xml", {100.f, -100.f}, true, 0.f},
        {"aim.xml", {-100.f, -100.f}, false, 0.f},
        // Throwing to the left: the mirror image.
        {"aim_left.xml", {-100.f, 100.f}, true, 3.f * kPi / 4.f},
        {"aim_left.xml", {100.f, 100.f}, true, kPi / 2.f},
        {"aim_left.xml", {-100.f, -100.f}, true, kPi},
        {"aim_left.xml", {100.f, -100.f}, false, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.finger.x) + "," +
                     std::to_string(c.finger.y));
        GameScene* s = open(c.level);
        const eng::Vec2 a = placeApple(s, 3.f, 2.f);
        ASSERT_TRUE(down(s, zoneCentre(s)));
        move(s, a + c.finger);
        EXPECT_EQ(s->AimingArrow->isVisible(), c.valid);
        EXPECT_NEAR(s->AimDistance, c.valid ? std::sqrt(20000.f) : 0.f, 1e-3f);
        const float turns = (s->AimAngle - c.angle) / (2.f * kPi);
        EXPECT_NEAR(turns, std::round(turns), 1e-5f) << s->AimAngle;
        up(s, a + c.finger);
        EXPECT_EQ(s->ShotsUsed, c.valid ? 1 : 0);
    }
}

TEST_F(GameSceneAimingTest, GaugeGrowsAlongTheArrowAndReachesItsLastColourNearTheCap) {
    struct Case {
        float drag;
        int step;
    } cases[] = {{50.f, 0}, {80.f, 0}, {200.f, 4}, {317.f, 8}, {319.f, 9}, {400.f, 9}};
    GameScene* s = open("aim.xml");
    const eng::Vec2 a = placeApple(s, 2.f, 2.f);
    ASSERT_TRUE(down(s, zoneCentre(s)));
    EXPECT_EQ(s->PowerGauge->getPosition(), a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        move(s, a + eng::Vec2(c.drag * 0.6f, c.drag * 0.8f));
        const eng::Color3B want = s->PowerColours[c.step];
        const eng::Color3B got = s->PowerGauge->getColor();
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << int(got.r) << "," << int(got.g);
        const float reach = std::max(std::min(c.drag, 346.f) - 66.f, 0.f);
        EXPECT_NEAR(s->PowerGauge->getTextureRect().size.width, reach * 0.49285713f * 132.f / 138.f, 1e-3f);
        EXPECT_EQ(s->PowerGauge->getRotation(), s->AimingArrow->getRotation());
    }
    const eng::Color3B last = s->PowerColours[9];
    EXPECT_TRUE(last.r == 251 && last.g == 77 && last.b == 42);
}

TEST_F(GameSceneAimingTest, CancelledDragNeverThrows) {
    GameScene* s = open("aim.xml");
    const eng::Vec2 a = placeApple(s, 2.f, 2.f);
    ASSERT_TRUE(down(s, zoneCentre(s)));
    move(s, a + eng::Vec2(250.f, 150.f));
    ASSERT_GT(s->AimDistance, 66.f);
    cancel(s, a + eng::Vec2(250.f, 150.f));
    EXPECT_EQ(s->ShotsUsed, 0);
    EXPECT_FALSE(apple(s)->getGEHasBeenShot());
    EXPECT_EQ(s->TouchMode, -1);
    EXPECT_FALSE(s->AimingInProgress || s->TouchActive);
    EXPECT_TRUE(s->Elements[s->PlayerIndex]->isVisible());
    EXPECT_EQ(s->AimingArrow->getPosition(), eng::Vec2(-4000.f, -4000.f));
    EXPECT_EQ(s->PowerGauge->getPosition(), eng::Vec2(-4000.f, -4000.f));
    // No throw was recorded for the faint copy of the last shot.
    EXPECT_EQ(s->LastShotArrow->getOpacity(), 0);
}

// An aim in progress when play ends or the pause overlay opens throws nothing when the finger
// lifts: no apple counted against a result already decided, none flying on resume.
TEST_F(GameSceneAimingTest, ReleaseAfterTheEndOrBehindThePauseThrowsNothing) {
    const char* cases[] = {"level over", "pause opened", "pause opened and closed"};
    for (const char* what : cases) {
        SCOPED_TRACE(what);
        const std::string c = what;
        GameScene* s = open("aim.xml");
        const eng::Vec2 a = placeApple(s, 2.f, 2.f);
        ASSERT_TRUE(down(s, zoneCentre(s)));
        move(s, a + eng::Vec2(250.f, 150.f));
        ASSERT_GT(s->AimDistance, 66.f);
        if (c == "level over") {
            s->LevelOver = true;
            s->LevelWon = true;
        } else {
            s->keyBackClicked();
            EXPECT_TRUE(s->PauseShown);
            EXPECT_FALSE(s->AimingInProgress || s->TouchActive); // the aim is called off at once
            EXPECT_EQ(s->AimingArrow->getPosition(), eng::Vec2(-4000.f, -4000.f));
            if (c == "pause opened and closed") s->keyBackClicked();
        }
        move(s, a + eng::Vec2(260.f, 150.f));
        up(s, a + eng::Vec2(260.f, 150.f));
        EXPECT_EQ(s->ShotsUsed, 0);
        EXPECT_FALSE(apple(s)->getGEHasBeenShot());
        EXPECT_EQ(apple(s)->getBody()->GetType(), b2_staticBody);
        EXPECT_EQ(s->TouchMode, -1);
        EXPECT_TRUE(s->Elements[s->PlayerIndex]->isVisible());
        EXPECT_EQ(s->LastShotArrow->getOpacity(), 0);
    }
}

TEST_F(GameSceneAimingTest, RefusedTouchesChangeNothing) {
    struct Case {
        const char* what;
        void (*set)(GameScene*);
    } cases[] = {
        {"paused", [](GameScene* s) { s->PauseShown = true; }},
        {"touches not allowed yet", [](GameScene* s) { s->TouchAllowed = false; }},
        {"aiming already", [](GameScene* s) { s->AimingInProgress = true; }},
        {"level over", [](GameScene* s) { s->LevelOver = true; }},
        {"no owl", [](GameScene* s) { s->PlayerIndex = -1; }},
        {"tutorial panel waits", [](GameScene* s) { s->TutorialBlocksTouch = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = open("aim.xml");
        c.set(s);
        const eng::Vec2 before = s->LastTouch;
        EXPECT_FALSE(down(s, zoneCentre(s)));
        EXPECT_EQ(s->LastTouch, before);
        EXPECT_FALSE(s->TouchActive);
        EXPECT_EQ(s->TouchMode, -1);
    }
}

TEST_F(GameSceneAimingTest, WithEveryAppleUsedTheOwlZoneDragsTheView) {
    GameScene* s = open("aim.xml");
    s->ShotsUsed = s->ProjectileCount;
    ASSERT_TRUE(down(s, zoneCentre(s)));
    EXPECT_EQ(s->TouchMode, 1);
    EXPECT_FALSE(s->AimingInProgress);
}

TEST_F(GameSceneAimingTest, ThrowThroughTheTouchQueueCountsPlaysAndRecordsTheShot) {
    GameScene* s = open("aim.xml");
    runOnStage(s);
    // Clear of the owl, so the first steps of the flight touch nothing.
    const eng::Vec2 a = placeApple(s, 3.f, 1.5f);
    eng::Director& d = eng::Director::instance();
    sound->clear();
    d.queueTouch(eng::TouchPhase::Began, 1, zoneCentre(s));
    d.step(1.f / 60.f);
    for (int i = 1; i <= 4; ++i) {
        d.queueTouch(eng::TouchPhase::Moved, 1, a + eng::Vec2(50.f * i, 50.f * i));
        d.step(1.f / 60.f);
    }
    const float rotation = s->AimingArrow->getRotation();
    d.queueTouch(eng::TouchPhase::Ended, 1, a + eng::Vec2(200.f, 200.f));
    d.step(1.f / 60.f);

    EXPECT_EQ(s->ShotsUsed, 1);
    EXPECT_FALSE(s->ProjectileReady);
    EXPECT_EQ(s->ProjectileCountLabel->getString(), "2");
    const auto played = sound->files("playEffect");
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played.front(), "SFX/InGame/noc_snd_noctelle_arm.m4a");
    bool launched = false;
    for (const std::string& f : played)
        launched = launched || (f.rfind("SFX/InGame/noc_snd_launch_", 0) == 0 && f.size() == 31 &&
                                f[26] >= '1' && f[26] <= '4');
    EXPECT_TRUE(launched);
    // The faint copy keeps the direction of this throw for the next aim.
    EXPECT_EQ(s->LastShotArrow->getOpacity(), 102);
    EXPECT_EQ(s->LastShotArrow->getRotation(), rotation);
    EXPECT_NEAR(std::fmod(rotation, 360.f), -45.f, 1e-3f);
    const b2Vec2 v = apple(s)->getBody()->GetLinearVelocity();
    EXPECT_NEAR(std::atan2(v.y, v.x), kPi / 4.f, 0.05f); // gravity has bent it for one step
}

TEST_F(GameSceneAimingTest, OwlTakesItsAimingPoseLeansAndSwingsItsFoot) {
    struct Case {
        const char* level;
        float scaleX, bodyDx, footDx; // body from the owl, fixed foot from the body
        eng::Vec2 finger;             // from the apple
        float tilt;
    } cases[] = {
        {"aim.xml", 1.f, 5.f, 12.f, {100.f, 100.f}, -15.f},
        {"aim_left.xml", -1.f, -25.f, -12.f, {-100.f, 100.f}, 15.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameScene* s = open(c.level);
        GameElement* owl = s->Elements[s->PlayerIndex];
        const b2Vec2 o = owl->getBody()->GetPosition();
        const eng::Vec2 p = eng::Vec2(o.x, o.y) * kPixelsPerMeter;
        const eng::Vec2 a = placeApple(s, 4.f, 2.f);
        ASSERT_TRUE(down(s, zoneCentre(s)));
        EXPECT_FALSE(owl->isVisible());
        EXPECT_EQ(s->PlayerBody->getScaleX(), c.scaleX);
        EXPECT_EQ(s->PlayerBody->getPosition(), eng::Vec2(p.x + c.bodyDx, p.y));
        EXPECT_EQ(s->PlayerFixedFoot->getPosition(), eng::Vec2(p.x + c.bodyDx + c.footDx, p.y - 44.f));
        EXPECT_EQ(s->PlayerThrowFoot->getPosition(), eng::Vec2(0.f, -10.f));

        // The throwing foot swings back, opposite the throw, but stays on the owl: at most 14
        // units from its place and never below it (into the ground), however far the finger goes.
        for (const eng::Vec2& f : {c.finger * 0.6f, eng::Vec2(c.finger.x * 1.5f, c.finger.y * 0.3f),
                                   eng::Vec2(c.finger.x * 2.8f, c.finger.y * -0.5f), c.finger * 2.4f}) {
            move(s, a + f);
            const eng::Vec2 foot = s->PlayerThrowFoot->getPosition();
            EXPECT_LE((foot - eng::Vec2(0.f, -10.f)).length(), 14.f + 1e-3f) << f.x << "," << f.y;
            EXPECT_GE(foot.y, -10.f - 1e-3f) << f.x << "," << f.y;
            EXPECT_LT(foot.x, 0.f) << "back, away from the throw: " << f.x << "," << f.y;
        }
        move(s, a + c.finger);
        EXPECT_NEAR(s->PlayerBody->getRotation(), c.tilt, 1e-3f);

        // A finger on the owl's back side aims straight up but keeps the pose as it was.
        move(s, a + eng::Vec2(-c.finger.x, c.finger.y));
        EXPECT_NEAR(s->AimAngle, kPi / 2.f, 1e-5f);
        EXPECT_NEAR(s->PlayerBody->getRotation(), c.tilt, 1e-3f);
        EXPECT_EQ(s->PlayerBody->getScaleX(), c.scaleX);

        up(s, a + eng::Vec2(-c.finger.x, c.finger.y));
        EXPECT_TRUE(owl->isVisible());
        EXPECT_EQ(s->PlayerBody->getPosition(), eng::Vec2(-4000.f, -4000.f));
        EXPECT_EQ(s->PlayerFixedFoot->getPosition(), eng::Vec2(-4000.f, -4000.f));
    }
}

TEST_F(GameSceneAimingTest, RealAngleIsAlwaysWithinOneTurn) {
    GameScene* s = open("aim.xml");
    struct Case {
        float radians;
        float degrees;
    } cases[] = {
        {0.f, 0.f}, {kPi / 2.f, 90.f}, {-kPi / 2.f, 270.f}, {5.f * kPi, 180.f}, {-7.f * kPi / 2.f, 90.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(s->getRealAngle(c.radians), c.degrees, 1e-3f) << c.radians;
    // Angles no turn count can bring back, and no angle at all, still give an answer at once.
    for (float r : {1e30f, -1e30f, -INFINITY, NAN}) {
        const float d = s->getRealAngle(r);
        EXPECT_TRUE(d >= 0.f && d < 360.f) << r;
    }
}

} // namespace
} // namespace noctelle
