// The contact listener's records as the frame update settles them: damage against armor, apples
// that vanish on a nuisance or come back onto the owl, and the braking of rolling apples.
#include <vector>

#include "SimTestEnv.h"
#include "game/GEContactListener.h"

namespace noctelle {

using GEContactListenerTest = SimTest;

struct DamageCase {
    const char* level;
    std::vector<float> speeds; // apples thrown one after the other, m/s to the right
    bool destroyed;
    float damage; // when it survives
    int score;    // apples that vanish on a nuisance earn nothing themselves
    const char* what;
};

TEST_F(GEContactListenerTest, NuisanceTakesDamageOnlyFromHitsAtItsArmor) {
    const DamageCase cases[] = {
        {"armor.xml", {2.f, 2.f}, false, 0.f, 0, "armor 3, two soft hits"},
        {"armor.xml", {15.f}, true, 0.f, 10000, "armor 3, one hard hit"},
        {"vanish.xml", {1.f}, true, 0.f, 10000, "no armor, a soft hit"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* s = open(c.level);
        ASSERT_NE(s, nullptr);
        frames(1);
        GameElement* n = element(s->NuisanceIndexes.at(0));
        for (float v : c.speeds) {
            GameElement* a = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(v, 0.f));
            ASSERT_NE(a, nullptr);
            ASSERT_GT(framesUntil([&] { return !a->getGEIsActivated(); }, 300), 0);
            frames(2);
        }
        EXPECT_EQ(n->getGEIsDestroyed(), c.destroyed);
        if (!c.destroyed) {
            EXPECT_FLOAT_EQ(n->getGECurrentDamagesPoints(), c.damage);
        }
        EXPECT_EQ(s->Score, c.score);
    }
}

// A frog placed on the ground settles on it without a hit (no dizzy face, no knock sound on the
// level's first frame); one dropped from 40 px lands hard enough to be hit.
TEST_F(GEContactListenerTest, SettlingOnTheGroundIsNoHitButALandingIs) {
    GameScene* s = open("rest.xml");
    ASSERT_NE(s, nullptr);
    GameElement* resting = element(s->NuisanceIndexes.at(0));
    GameElement* dropped = element(s->NuisanceIndexes.at(1));
    int restingHits = 0, droppedHits = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        restingHits += resting->getGEStartCollisionEffects();
        droppedHits += dropped->getGEStartCollisionEffects();
    }
    EXPECT_EQ(restingHits, 0);
    EXPECT_EQ(droppedHits, 1);
    EXPECT_TRUE(resting->getGEIsActivated());
}

TEST_F(GEContactListenerTest, AppleTouchingANuisanceVanishesTheNextFrame) {
    GameScene* s = open("vanish.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(3.f, 0.f));
    ASSERT_GT(framesUntil([&] { return a->getGEDestroyElem(); }, 120), 0);
    EXPECT_TRUE(a->getGEIsActivated()); // recorded during the step, settled by the next update
    frames(1);
    EXPECT_FALSE(a->getGEIsActivated());
    EXPECT_TRUE(a->getGEIsDestroyed());
    EXPECT_EQ(played("Pomme_explosion.m4a"), 1);
}

TEST_F(GEContactListenerTest, AppleBackOnTheOwlIsReplacedAtOnce) {
    GameScene* s = open("fall.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwApple(b2Vec2(0.f, 4.f)); // up out of the owl, then down onto it
    ASSERT_GT(framesUntil([&] { return !a->getGEIsActivated(); }, 300), 0);
    EXPECT_TRUE(a->getGECollisionWithPlayer());
    EXPECT_FALSE(a->getGEResetProjectile());
    EXPECT_TRUE(s->ProjectileReady); // the new apple comes in the same frame
    EXPECT_NE(apple(), a);
    EXPECT_EQ(s->ShotsUsed, 1);
    EXPECT_EQ(s->Score, -500);
    EXPECT_EQ(played("Pomme_explosion.m4a"), 1);
}

TEST_F(GEContactListenerTest, FreshAppleGoesThroughTheOwl) {
    GameScene* s = open("fall.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwApple(b2Vec2(0.f, -1.f)); // starts inside the owl's body
    frames(30);
    EXPECT_TRUE(a->getGEIsActivated());
    EXPECT_NEAR(velocity(a).y, -1.f - 10.f * 30.f * kFrame, 0.05f); // falling freely through the owl
    EXPECT_EQ(s->ShotsUsed, 1);
}

TEST_F(GEContactListenerTest, RollingAppleIsBrakedOnlyWhileItTouchesTheGround) {
    GameScene* s = open("creep.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    GameElement* a = throwApple(b2Vec2(0.6f, 0.f));
    frames(2);
    EXPECT_FLOAT_EQ(a->getBody()->GetLinearDamping(), 0.f); // still falling
    ASSERT_GT(framesUntil([&] { return a->getBody()->GetLinearDamping() > 0.f; }, 60), 0);
    // Five and two times the contact's friction (both fixtures 0.5).
    EXPECT_FLOAT_EQ(a->getBody()->GetLinearDamping(), 2.5f);
    EXPECT_FLOAT_EQ(a->getBody()->GetAngularDamping(), 1.f);
}

// The level's bodies hand the listener each element's state record on their fixtures; a body
// that carries only its element (the lose burst's pieces) must give the same records.
TEST_F(GEContactListenerTest, ALandingIsRecordedWhetherTheFixturesCarryTheRecordOrNot) {
    struct Outcome {
        bool fallerHit, groundHit;
        std::vector<int> fallerList, groundList;
        float fallerImpulse;
    };
    auto land = [](bool recordOnFixtures) {
        b2World world(b2Vec2(0.f, -10.f));
        GEContactListener listener;
        world.SetContactListener(&listener);
        GameElement* ground = GameElement::createWithImage("x.png");
        GameElement* faller = GameElement::createWithImage("x.png");
        ground->setTag(3);
        faller->setTag(7);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (GameElement* e : {ground, faller}) {
            b2BodyDef def;
            def.type = e == faller ? b2_dynamicBody : b2_staticBody;
            def.position.Set(0.f, e == faller ? 1.5f : 0.f);
            def.userData.pointer = reinterpret_cast<uintptr_t>(e);
            b2Body* body = world.CreateBody(&def);
            b2Fixture* f = body->CreateFixture(&box, 1.f);
            if (recordOnFixtures) f->GetUserData().pointer = reinterpret_cast<uintptr_t>(e->state());
            e->setPhysicsBody(body);
        }
        Outcome o{};
        for (int i = 0; i < 40 && !faller->getGEStartCollisionEffects(); ++i) {
            world.Step(kFrame, 8, 3);
            listener.settleSolvedContacts();
        }
        o.fallerHit = faller->getGEStartCollisionEffects();
        o.groundHit = ground->getGEStartCollisionEffects();
        o.fallerList = faller->collidedElementIndexes();
        o.groundList = ground->collidedElementIndexes();
        o.fallerImpulse = faller->getGEContactMaxImpulse();
        world.SetContactListener(nullptr);
        return o;
    };
    // A level's elements, apples included, carry their tag in their record and the record on
    // their fixtures, an apple's marked as such.
    GameScene* s = open("vanish.xml");
    ASSERT_NE(s, nullptr);
    frames(1);
    ASSERT_NE(throwAppleFrom(b2Vec2(300.f, 270.f), b2Vec2(3.f, 0.f)), nullptr);
    int apples = 0;
    for (const auto& e : s->Elements) {
        apples += e->getGEType() == GETypeProjectile;
        EXPECT_EQ(e->state()->index, e->getTag());
        ASSERT_NE(e->getBody(), nullptr);
        for (b2Fixture* f = e->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(recordOfFixtureUserData(f->GetUserData().pointer), e->state());
            EXPECT_EQ((f->GetUserData().pointer & kAppleFixtureBit) != 0, e->getGEType() == GETypeProjectile);
        }
    }
    EXPECT_GT(apples, 0);

    for (bool onFixtures : {true, false}) {
        SCOPED_TRACE(onFixtures ? "record on the fixtures" : "element on the body only");
        const Outcome o = land(onFixtures);
        EXPECT_TRUE(o.fallerHit);
        EXPECT_TRUE(o.groundHit); // a static body takes its speed from the one that hit it
        EXPECT_EQ(o.groundList, std::vector<int>{7});
        EXPECT_EQ(o.fallerList, std::vector<int>{3});
        EXPECT_GT(o.fallerImpulse, 0.f);
    }
}

// A solved contact is noted during the step and recorded after it; a contact that begins or
// ends before then (the world's sub-steps for fast bodies) must find it recorded already, as if
// it had been recorded at once.
TEST_F(GEContactListenerTest, ASolvedContactIsRecordedBeforeTheNextContactBeginsOrEnds) {
    struct Case {
        bool ends; // else a contact begins
        float damage, impulse;
        const char* what;
    };
    const Case cases[] = {
        {true, 1.f, 0.f, "a contact that ends takes the damage of the impulse solved before"},
        {false, 0.f, 0.f, "a contact that begins starts from no impulse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b2World world(b2Vec2(0.f, -10.f));
        GEContactListener listener;
        world.SetContactListener(&listener);
        GameElement* ground = GameElement::createWithImage("x.png");
        GameElement* crate = GameElement::createWithImage("x.png");
        ground->setTag(0);
        crate->setTag(1);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (GameElement* e : {ground, crate}) {
            b2BodyDef def;
            def.type = e == crate ? b2_dynamicBody : b2_staticBody;
            def.position.Set(0.f, e == crate ? 0.99f : 0.f);
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&box, 1.f)->GetUserData().pointer = reinterpret_cast<uintptr_t>(e->state());
            e->setPhysicsBody(body);
        }
        world.Step(kFrame, 8, 3);
        listener.settleSolvedContacts();
        b2Contact* contact = world.GetContactList();
        ASSERT_NE(contact, nullptr);
        ASSERT_TRUE(contact->IsTouching());
        crate->setGEInitHitPoints(1.f);
        crate->setGEArmorPoints(5.f);
        crate->setGEContactMaxImpulse(0.f);

        b2ContactImpulse impulse{};
        impulse.count = 1;
        impulse.normalImpulses[0] = 8.f; // past the crate's armor
        listener.PostSolve(contact, &impulse);
        if (c.ends)
            listener.EndContact(contact);
        else
            listener.BeginContact(contact);
        listener.settleSolvedContacts();
        EXPECT_FLOAT_EQ(crate->getGECurrentDamagesPoints(), c.damage);
        EXPECT_FLOAT_EQ(crate->getGEContactMaxImpulse(), c.impulse);
        world.SetContactListener(nullptr);
    }
}

} // namespace noctelle
