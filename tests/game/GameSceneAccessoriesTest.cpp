// Throwers and warps that catch an apple and throw it on, triggers that move a platform with
// what stands on it or show and hide an element, and the links between elements.
#include <cmath>

#include "SimTestEnv.h"

namespace noctelle {

using GameSceneAccessories = SimTest;

namespace {

// Steps until the apple has been caught and thrown again; the frames from the catch to the
// throw, -1 if that never happened.
int untilThrown(GameElement* a, int limit) {
    int caught = -1;
    for (int i = 1; i <= limit; ++i) {
        eng::Director::instance().step(kFrame);
        if (caught < 0 && a->isBusy() && !a->getBody()->IsEnabled()) caught = i;
        if (caught >= 0 && a->getBody()->IsEnabled()) return i - caught;
    }
    return -1;
}

// The impulse that set a resting body moving with its current velocity.
b2Vec2 impulseOf(const GameElement* a) {
    b2Vec2 v = a->getBody()->GetLinearVelocity();
    float m = a->getBody()->GetMass();
    return b2Vec2(v.x * m, v.y * m);
}

} // namespace

struct ThrowCase {
    bool keepAngle, keepPower;
    float fromX, fromY, vx, vy; // incoming apple
    float ix, iy;               // impulse of the throw
    const char* what;
};

TEST_F(GameSceneAccessories, ThrowerThrowsWithItsOwnOrTheIncomingAngleAndPower) {
    // The thrower: power 4, angle 90, unrotated, at (600, 270), holding for 0.2 s.
    const ThrowCase cases[] = {
        {false, false, 300, 270, 3, 0, 0, 4, "neither: straight up with its power"},
        {true, false, 300, 270, 3, 0, 4, 0, "keep angle: on to the right with its power"},
        {false, true, 300, 270, 3, 0, 0, 3, "keep power: straight up with the incoming speed"},
        {true, true, 300, 270, 3, 0, 0, 4, "both: as neither"},
        {true, false, 600, 500, 0, -3, 0, -4, "falling, keep angle: straight down"},
        {false, true, 600, 500, 0, -3, 0, 3, "falling, keep power: straight up"},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        sound->clear();
        GameScene* s = open("thrower.xml");
        ASSERT_NE(s, nullptr);
        GameElement* t = first(GETypeThrower);
        struct_throw td = t->getGEThrowDatas();
        td.KeepAngle = c.keepAngle;
        td.KeepPower = c.keepPower;
        t->setGEThrowDatas(td);
        frames(1);
        GameElement* a = throwAppleFrom(b2Vec2(c.fromX, c.fromY), b2Vec2(c.vx, c.vy));
        ASSERT_NE(a, nullptr);

        int held = untilThrown(a, 300);
        EXPECT_GE(held, 12); // ThrowDelay 0.2 s
        EXPECT_LE(held, 13);
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(a->isBusy()); // released one frame after the throw
        b2Vec2 p = pixels(a);
        EXPECT_NEAR(p.x, 600.f, 0.01f); // from the thrower's centre
        EXPECT_NEAR(p.y, 270.f, 0.01f);
        b2Vec2 i = impulseOf(a);
        EXPECT_NEAR(i.x, c.ix, 1e-3f);
        EXPECT_NEAR(i.y, c.iy, 1e-3f);
        EXPECT_EQ(a->getGECollisionType(), -1);
        EXPECT_EQ(played("pomme_col.m4a"), 1);
        frames(1);
        EXPECT_FALSE(a->isBusy());
        EXPECT_TRUE(s->ThrowPairs.empty());
    }
}

TEST_F(GameSceneAccessories, ThrowerNeverCatchesTheSameAppleTwice) {
    GameScene* s = open("thrower.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* t = first(GETypeThrower);
    GameElement* a = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(3.f, 0.f));
    ASSERT_GT(untilThrown(a, 300), 0);
    frames(20);
    EXPECT_TRUE(t->projectileAlreadyUsedOnce(a->getTag()));
    // Sent back down through the thrower: it passes through and is not caught again.
    a->getBody()->SetLinearVelocity(b2Vec2(0.f, -3.f));
    frames(60);
    EXPECT_LT(pixels(a).y, 200.f);
    EXPECT_FALSE(a->isBusy());
    EXPECT_EQ(played("pomme_col.m4a"), 1);

    // The next apple is caught as usual.
    a->getBody()->SetLinearVelocity(b2Vec2(0.f, 0.f)); // stops dead: the next one comes
    frames(2);
    GameElement* b = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(3.f, 0.f));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    EXPECT_GT(untilThrown(b, 300), 0);
    EXPECT_EQ(played("pomme_col.m4a"), 2);
}

struct WarpCase {
    const char* level;
    float outX, outY, iy; // where the apple comes out, and the impulse up
    const char* what;
};

TEST_F(GameSceneAccessories, WarpThrowsTheAppleOutOfItsExitOrOutOfItself) {
    const WarpCase cases[] = {
        {"warp.xml", 700.f, 400.f, 2.f, "out of the exit, with the exit's power"},
        {"warp_noexit.xml", 420.f, 270.f, 3.f, "no such exit: out of the warp itself"},
    };
    for (const WarpCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = open(c.level);
        ASSERT_NE(s, nullptr);
        frames(1);
        GameElement* a = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(3.f, 0.f));
        int held = untilThrown(a, 300);
        EXPECT_GE(held, 12);
        EXPECT_LE(held, 13);
        EXPECT_NEAR(pixels(a).x, c.outX, 0.01f);
        EXPECT_NEAR(pixels(a).y, c.outY, 0.01f);
        b2Vec2 i = impulseOf(a);
        EXPECT_NEAR(i.x, 0.f, 1e-3f);
        EXPECT_NEAR(i.y, c.iy, 1e-3f);
        EXPECT_EQ(played("pomme_col.m4a"), 0); // only throwers make the apple's hit sound
    }
}

TEST_F(GameSceneAccessories, TriggerMovesThePlatformAndWhatStandsOnItIn120Frames) {
    GameScene* s = open("trigger_platform.xml");
    ASSERT_NE(s, nullptr);
    GameElement* trigger = first(GETypeTrigger);
    GameElement* platform = first(GETypeMobile);
    GameElement* rider = element(s->NuisanceIndexes.at(0));
    frames(30); // the rider settles on the platform
    b2Vec2 riderStart = pixels(rider);
    b2Vec2 platformStart = pixels(platform);
    GameElement* a = throwApple(b2Vec2(2.f, 0.f));
    ASSERT_GT(framesUntil([&] { return !platform->getGEGoalPosReached(); }, 120), 0);
    EXPECT_TRUE(trigger->projectileAlreadyUsedOnce(a->getTag()));
    EXPECT_FALSE(platform->getGEIsAtInitialPos());
    EXPECT_EQ(played("sfx_ascenseur.m4a"), 1);
    EXPECT_FALSE(rider->getGEGoalPosReached());
    // The offset of what it carries is cut to whole pixels: 100.7 up gives 100.
    EXPECT_NEAR(platformStart.y, 200.f, 1e-3f);
    EXPECT_NEAR(rider->getGEGoalPos().x - riderStart.x, 0.f, 0.05f);
    EXPECT_NEAR(rider->getGEGoalPos().y - riderStart.y, 100.f, 0.05f);

    // Moving on the frame it was fired, reaching the goal 119 frames later: 120 frames in all.
    int more = framesUntil([&] { return platform->getGEGoalPosReached(); }, 200);
    EXPECT_EQ(more, 119);
    EXPECT_TRUE(rider->getGEGoalPosReached());
    EXPECT_NEAR(pixels(platform).x, 700.f, 1e-3f);
    EXPECT_NEAR(pixels(platform).y, 300.7f, 1e-3f);
    EXPECT_NEAR(pixels(rider).y, riderStart.y + 100.f, 1.f);
    frames(1);
    EXPECT_EQ(s->MobileSoundId, -1);
}

// A rider knocked sideways while its platform rises must not hold the level for ever: an axis
// it has no speed on counts as reached; and a rider destroyed on the way stops at once.
TEST_F(GameSceneAccessories, RiderKnockedOffItsGoalOrDestroyedStillArrives) {
    for (bool destroy : {false, true}) {
        GameScene* s = open("trigger_platform.xml");
        ASSERT_NE(s, nullptr);
        GameElement* platform = first(GETypeMobile);
        GameElement* rider = element(s->NuisanceIndexes.at(0));
        frames(30);
        throwApple(b2Vec2(2.f, 0.f));
        ASSERT_GT(framesUntil([&] { return !platform->getGEGoalPosReached(); }, 120), 0);
        ASSERT_EQ(rider->getGEMoveSpeedX(), 0.f);
        if (destroy) {
            s->destroyElem(rider->getTag());
            frames(1);
            EXPECT_TRUE(rider->getGEGoalPosReached());
            continue;
        }
        b2Body* b = rider->getBody();
        b->SetTransform(b2Vec2(b->GetPosition().x + 4.f / 140.f, b->GetPosition().y), b->GetAngle());
        ASSERT_GT(framesUntil([&] { return platform->getGEGoalPosReached(); }, 200), 0);
        frames(1);
        EXPECT_TRUE(rider->getGEGoalPosReached());
    }
}

TEST_F(GameSceneAccessories, TriggerIgnoresTouchesWhileThePlatformTravelsAndEachAppleOnce) {
    GameScene* s = open("trigger_platform.xml");
    ASSERT_NE(s, nullptr);
    GameElement* trigger = first(GETypeTrigger);
    GameElement* platform = first(GETypeMobile);
    frames(1);
    const int apple1 = 90, apple2 = 91; // any apple numbers do
    trigger->setGECollisionIndex(apple1);
    s->startTriggerEffect(trigger);
    EXPECT_FALSE(platform->getGEGoalPosReached());
    trigger->setGECollisionIndex(apple2);
    s->startTriggerEffect(trigger); // while it travels: ignored, not remembered
    EXPECT_FALSE(trigger->projectileAlreadyUsedOnce(apple2));
    ASSERT_GT(framesUntil([&] { return platform->getGEGoalPosReached(); }, 200), 0);

    trigger->setGECollisionIndex(apple1);
    s->startTriggerEffect(trigger); // the same apple again: nothing
    EXPECT_TRUE(platform->getGEGoalPosReached());
    EXPECT_FALSE(platform->getGEIsAtInitialPos());
    trigger->setGECollisionIndex(apple2);
    s->startTriggerEffect(trigger); // the other one now sends it back
    EXPECT_FALSE(platform->getGEGoalPosReached());
    EXPECT_TRUE(platform->getGEIsAtInitialPos());
    EXPECT_FLOAT_EQ(platform->getGEGoalPos().y, 200.f);
}

TEST_F(GameSceneAccessories, TriggerShowsAHiddenElementAndHidesItAgain) {
    GameScene* s = open("trigger_toggle.xml");
    ASSERT_NE(s, nullptr);
    GameElement* wall = element(s->getElemWithLevelIndex(3));
    frames(1);
    EXPECT_FALSE(wall->getGEVisible());
    EXPECT_FALSE(wall->getBody()->IsEnabled());

    const bool expected[] = {true, false};
    for (bool visible : expected) {
        GameElement* a = throwApple(b2Vec2(2.f, 0.f));
        ASSERT_NE(a, nullptr);
        ASSERT_GT(framesUntil([&] { return wall->getGEVisible() == visible; }, 120), 0);
        EXPECT_EQ(wall->getBody()->IsEnabled(), visible);
        EXPECT_EQ(wall->isVisible(), visible);
        a->getBody()->SetLinearVelocity(b2Vec2(0.f, 0.f)); // done with it: the next apple comes
        frames(2);
    }
}

TEST_F(GameSceneAccessories, LevelIndexFindsTheLastElementWithThatNumber) {
    GameScene* s = open("warp.xml");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getElemWithLevelIndex(1), 1);
    EXPECT_EQ(s->getElemWithLevelIndex(2), 2);
    EXPECT_EQ(s->getElemWithLevelIndex(5), -1);
    s->Elements[3]->setGELevelIndex(2);
    EXPECT_EQ(s->getElemWithLevelIndex(2), 3);
}

} // namespace noctelle
