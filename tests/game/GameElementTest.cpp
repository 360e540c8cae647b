// GameElement: defaults, damage rule, animation and index lists, scripted movement and the
// transform that follows the body.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelTestEnv.h"

namespace noctelle {
namespace {

// Checks GameElement without opening a level: what a new one holds, how an ended contact becomes
// damage, how its animation and index lists answer, and how it moves and is placed with a body.
// Most elements are made from a picture name that needs no real picture behind it and are driven
// straight through their methods. The two tests that need a body build a small Box2D world of
// their own and detach the element before that world goes.
class GameElementTest : public LevelTest {};

TEST_F(GameElementTest, FreshElementHasTheDocumentedDefaults) {
    // A missing picture still gives an element, with an empty sprite.
    GameElement* e = GameElement::createWithImage("GFX/Elements/nothing_here.png");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getGEImg(), "GFX/Elements/nothing_here.png");
    EXPECT_EQ(e->getGEFullImageName(), fixtures() + "/GFX/Elements/nothing_here.png");
    for (int v : {e->getGEType(), e->getGECollisionType(), e->getGECollisionIndex(), e->getGELevelIndex(),
                  e->getGEOutputIndex(), e->getGESFXId(), e->getGEProjParticleIndex()})
        EXPECT_EQ(v, -1);
    for (float v : {e->getGEInitHitPoints(), e->getGETotalHitPoints(), e->getGEArmorPoints()})
        EXPECT_EQ(v, -1.f);
    EXPECT_TRUE(e->getGEIsActivated());
    EXPECT_TRUE(e->getGEUsePhysics());
    EXPECT_TRUE(e->getGECollisionWithPlayer());
    EXPECT_TRUE(e->getGEVisible());
    EXPECT_TRUE(e->getGEGoalPosReached());
    EXPECT_TRUE(e->getGEIsAtInitialPos());
    EXPECT_FALSE(e->getGEFixed());
    // -4000 marks a goal that is not set; the movement test passes it as an angle and gets no
    // rotation.
    EXPECT_EQ(e->getGEGoalPos(), eng::Vec2(-4000.f, -4000.f));
    EXPECT_EQ(e->getGEGoalAngle(), -4000.f);
    EXPECT_EQ(e->getBody(), nullptr);

    const struct_throw t = e->getGEThrowDatas();
    EXPECT_FALSE(t.BusyThrowing || t.EditAngle || t.EditPower || t.KeepPower || t.KeepAngle || t.KeepPos);
    EXPECT_EQ(t.ThrowAngle, 90.f);
    EXPECT_EQ(t.AngleDelta, 0.f);
    EXPECT_EQ(t.MinAngle, -4000.f);
    EXPECT_EQ(t.MaxAngle, -4000.f);
    EXPECT_EQ(t.Power, 4.f);
    EXPECT_EQ(t.PowerDelta, 0.5f);
    EXPECT_EQ(t.MinPower, 1.f);
    EXPECT_EQ(t.MaxPower, 6.f);
    EXPECT_EQ(t.ThrowDelay, 0.f);
    EXPECT_FALSE(e->canEditParams());
}

// The hit points are added whole once the impulse is at least the armor: 3 against 3 gives 3,
// while 2.99 gives 0. An armor of -1 lets even an impulse of 0 through, and hit points of -1 block
// the damage even at an impulse of 100.
TEST_F(GameElementTest, EndedContactAddsHitPointsOnlyWhenTheImpulseReachesTheArmor) {
    struct Case {
        float hitPoints, armor, impulse, damage;
    } cases[] = {
        {-1.f, -1.f, 100.f, 0.f}, // no hit points: never damaged
        {2.f, -1.f, 0.f, 2.f},    // no armor: even a resting contact counts
        {3.f, 3.f, 2.99f, 0.f},
        {3.f, 3.f, 3.f, 3.f},
    };
    for (const Case& c : cases) {
        GameElement* e = GameElement::createWithImage("x.png");
        e->setGEInitHitPoints(c.hitPoints);
        e->setGEArmorPoints(c.armor);
        e->addColElemIndex(4);
        // The impulse is set after preContactInit because a new contact starts from none;
        // postContactInit then weighs it against the armor and empties the collided list.
        e->preContactInit();
        e->setGEContactMaxImpulse(c.impulse);
        e->postContactInit();
        EXPECT_EQ(e->getGECurrentDamagesPoints(), c.damage)
            << c.hitPoints << " " << c.armor << " " << c.impulse;
        EXPECT_TRUE(e->collidedElementIndexes().empty());
    }
    // addDamagesTaken adds without regard to hit points or armor, both -1 here, and returns the
    // running total: 1.5, then 1.5 + 2 = 3.5.
    GameElement* e = GameElement::createWithImage("x.png");
    EXPECT_EQ(e->addDamagesTaken(1.5f), 1.5f);
    EXPECT_EQ(e->addDamagesTaken(2.f), 3.5f);
}

TEST_F(GameElementTest, AnimationListsByType) {
    GameElement* e = GameElement::createWithImage("x.png");
    e->setNewAnimation(1, "wait_a");
    e->setNewAnimation(1, "wait_b");
    e->setNewAnimation(7, "other");
    e->setNewAnimation(3, "win");
    EXPECT_EQ(e->getAnimationCount(1), 2);
    EXPECT_EQ(e->getAnimationCount(3), 1);
    // Type 7 is stored but does not answer to its own number: its count is 0 and a random pick
    // gives an empty name. Type 99 counts the whole list, 2 + 1 + 1 = 4, with indexes 0 to 3 in
    // the order of adding.
    EXPECT_EQ(e->getAnimationCount(7), 0);
    EXPECT_EQ(e->getAnimationCount(99), 4);
    EXPECT_EQ(e->getAnimationAtIndex(2), "other");
    EXPECT_EQ(e->getAnimationAtIndex(4), "");
    EXPECT_EQ(e->getAnimationAtIndex(-1), "");
    EXPECT_EQ(e->getRandomAnimation(2), "");
    EXPECT_EQ(e->getRandomAnimation(7), "");
    EXPECT_EQ(e->getRandomAnimation(3), "win");
    // If both names are equally likely, 64 draws miss one of them with a chance of 2 in 2^64, so
    // this does not fail by bad luck in practice.
    bool seen[2] = {false, false};
    for (int i = 0; i < 64; ++i) {
        std::string n = e->getRandomAnimation(1);
        ASSERT_TRUE(n == "wait_a" || n == "wait_b") << n;
        seen[n == "wait_b"] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GameElementTest, IndexListsHoldEachIndexOnce) {
    GameElement* e = GameElement::createWithImage("x.png");
    e->addUsedProjectileIndex(3);
    e->addUsedProjectileIndex(3);
    e->addUsedProjectileIndex(5);
    e->addColElemIndex(2);
    e->addColElemIndex(2);
    EXPECT_EQ(e->usedProjectileIndexes(), (std::vector<int>{3, 5}));
    EXPECT_EQ(e->collidedElementIndexes(), (std::vector<int>{2}));
    EXPECT_TRUE(e->projectileAlreadyUsedOnce(5));
    EXPECT_FALSE(e->projectileAlreadyUsedOnce(2));
    EXPECT_TRUE(e->checkCollidedElem(2));
    EXPECT_FALSE(e->checkCollidedElem(3));

    // A long collided-element list (an element under a pile) keeps its order and uniqueness past
    // the entries held in the element's record, and starts again with the next contact.
    std::vector<int> expected{2};
    // Fourteen new indexes join the 2 already there. Adding 2 and 10 again on each turn checks
    // that duplicates are still found among the oldest entries.
    for (int i = 10; i < 24; ++i) {
        e->addColElemIndex(i);
        e->addColElemIndex(i);
        e->addColElemIndex(2);
        e->addColElemIndex(10);
        expected.push_back(i);
    }
    EXPECT_EQ(e->collidedElementIndexes(), expected);
    EXPECT_TRUE(e->checkCollidedElem(23));
    EXPECT_FALSE(e->checkCollidedElem(24));
    e->postContactInit();
    EXPECT_FALSE(e->checkCollidedElem(23));
    EXPECT_FALSE(e->checkCollidedElem(2));
    e->addColElemIndex(23);
    EXPECT_EQ(e->collidedElementIndexes(), std::vector<int>{23});
}

TEST_F(GameElementTest, TheRecordKeepsTheTagHoweverItIsSet) {
    // The hit bookkeeping reads an element's index from its record: a tag given through a plain
    // node or a tagged addChild reaches it too.
    eng::Node* parent = eng::Node::create();
    GameElement* e = GameElement::createWithImage("x.png");
    parent->addChild(e, 0, 7);
    EXPECT_EQ(e->state()->index, 7);
    // The cast sets the tag through the base class, as code that knows the element only as a node
    // would.
    static_cast<eng::Node*>(e)->setTag(9);
    EXPECT_EQ(e->state()->index, 9);
    EXPECT_EQ(e->getTag(), 9);
}

TEST_F(GameElementTest, ScriptedMovementSpeeds) {
    b2World world(b2Vec2(0.f, 0.f));
    b2BodyDef def;
    def.position.Set(1.f, 2.f); // (140, 280) px
    def.angle = 0.5f;
    GameElement* e = GameElement::createWithImage("x.png");
    e->setPhysicsBody(world.CreateBody(&def));

    // A duration of 0 is taken as 60 frames, so the speeds are (260 - 140) / 60 = 2 and (220 -
    // 280) / 60 = -1 px per frame.
    e->runActionMoveTo(eng::Vec2(260.f, 220.f), 0.f, -4000.f);
    EXPECT_FLOAT_EQ(e->getGEMoveSpeedX(), 2.f); // 120 px in 60 frames
    EXPECT_FLOAT_EQ(e->getGEMoveSpeedY(), -1.f);
    EXPECT_EQ(e->getGERotateSpeed(), 0.f);
    EXPECT_EQ(e->getGEGoalAngle(), -4000.f);
    EXPECT_FALSE(e->getGEGoalPosReached());
    EXPECT_EQ(e->getGEGoalPos(), eng::Vec2(260.f, 220.f));

    // Two seconds are 120 frames, which halves both speeds. The turn starts from the body's angle:
    // (1.7 - 0.5) / 120 per frame.
    e->runActionMoveTo(eng::Vec2(260.f, 220.f), 2.f, 1.7f);
    EXPECT_FLOAT_EQ(e->getGEMoveSpeedX(), 1.f);
    EXPECT_FLOAT_EQ(e->getGEMoveSpeedY(), -0.5f);
    EXPECT_FLOAT_EQ(e->getGERotateSpeed(), 1.2f / 120.f);
    EXPECT_EQ(e->getGEGoalAngle(), 1.7f);
    // The world frees its bodies when the test ends, so the element must let go of its body first.
    e->setPhysicsBody(nullptr);
}

TEST_F(GameElementTest, TransformFollowsTheBodyWhileUsingPhysics) {
    b2World world(b2Vec2(0.f, 0.f));
    b2BodyDef def;
    def.position.Set(1.f, 0.5f);
    def.angle = 0.3f;
    GameElement* e = GameElement::createWithImage("FromEditor/XANU_LIVE/GFX/Elements/box.png"); // 40 x 20
    ASSERT_EQ(e->getContentSize(), eng::Size(40.f, 20.f));
    e->setAnchorPoint(eng::Vec2(0.25f, 0.5f));
    // This differs from the body's place at (140, 70), so the checks can tell which of the two the
    // transform used.
    e->setPosition(eng::Vec2(5.f, 5.f));
    e->setPhysicsBody(world.CreateBody(&def));

    // The anchor point (10, 10) of the picture sits on the body's origin, turned with the body.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    eng::AffineTransform t = e->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.a, c);
    EXPECT_FLOAT_EQ(t.b, s);
    EXPECT_FLOAT_EQ(t.c, -s);
    EXPECT_FLOAT_EQ(t.d, c);
    eng::Vec2 anchor = t.apply(eng::Vec2(10.f, 10.f));
    EXPECT_NEAR(anchor.x, 140.f, 1e-3);
    EXPECT_NEAR(anchor.y, 70.f, 1e-3);

    // Without physics the same anchor point lands on the element's own position, which the body
    // has not overwritten.
    e->setGEUsePhysics(false);
    eng::Vec2 own = e->nodeToParentTransform().apply(eng::Vec2(10.f, 10.f));
    EXPECT_NEAR(own.x, 5.f, 1e-4);
    EXPECT_NEAR(own.y, 5.f, 1e-4);
    e->setPhysicsBody(nullptr);
}

} // namespace
} // namespace noctelle
