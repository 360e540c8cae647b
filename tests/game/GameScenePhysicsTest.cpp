// GameScene's physics: bodies from shape files, the accessory angle clamp, the apple beside the
// owl, hidden elements, the world step with the sprite copy, impulses.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelTestEnv.h"

namespace noctelle {
namespace {

// Opens small level files through the LevelTest fixture and checks the Box2D side of a scene:
// which bodies exist, how they are placed, and what moves, adds or disables them. Lengths convert
// at 140 scene units to one physics unit, and each element and its body are expected to agree in
// both directions. The tests reach straight into scene members such as ProjectileReady and
// ShotsUsed to set up a situation, then call the scene's methods and compare the elements with
// their bodies. The last test runs those same calls from inside a world step, where they must have
// no effect.
class GameScenePhysicsTest : public LevelTest {};

// Walks the body's linked list of fixtures, because b2Body offers no public count. A body without
// fixtures gives 0.
int fixtureCount(b2Body* b) {
    int n = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        ++n;
    return n;
}

TEST_F(GameScenePhysicsTest, EveryElementGetsABodyFromItsShapeFile) {
    GameScene* s = open("placement.xml");
    // One body per element, hidden elements and the waiting apple included, so the two counts must
    // match exactly.
    ASSERT_EQ(s->PhysicsWorld->GetBodyCount(), static_cast<int>(s->Elements.size()));

    GameElement* owl = s->Elements[0];
    b2Body* ob = owl->getBody();
    ASSERT_NE(ob, nullptr);
    EXPECT_EQ(ob->GetType(), b2_staticBody);
    // The body's user data holds the element's address, which is the way back from a body to its
    // element.
    EXPECT_EQ(reinterpret_cast<GameElement*>(ob->GetUserData().pointer), owl);
    EXPECT_FLOAT_EQ(ob->GetPosition().x, 300.f / 140.f);
    EXPECT_FLOAT_EQ(ob->GetPosition().y, 200.f / 140.f);
    EXPECT_EQ(owl->getAnchorPoint(), eng::Vec2(0.5f, 0.25f));

    GameElement* box = s->Elements[1];
    EXPECT_EQ(box->getBody()->GetType(), b2_dynamicBody);
    // Minus a quarter turn in radians. Bodies count angles counter-clockwise in radians and
    // sprites clockwise in degrees, so this body goes with a sprite rotation of +90.
    EXPECT_FLOAT_EQ(box->getBody()->GetAngle(), -1.5707964f);
    EXPECT_EQ(fixtureCount(box->getBody()), 1);

    // The wall's shape file has a 9-point, a 2-point and a collinear polygon between a good
    // polygon and a circle: only the good two become fixtures.
    GameElement* wall = elementWithImage(s, "wall.png");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(fixtureCount(wall->getBody()), 2);
}

TEST_F(GameScenePhysicsTest, HiddenElementStartsWithAnInactiveBody) {
    GameScene* s = open("placement.xml");
    GameElement* hidden = s->Elements[3];
    ASSERT_FALSE(hidden->getGEVisible());
    EXPECT_FALSE(hidden->getBody()->IsEnabled());
    EXPECT_FALSE(hidden->isVisible());

    // One call has to switch three things together: the element's own flag, the body's enabled
    // state and the sprite's visibility. A body left enabled would still collide while unseen.
    s->makeVisible(hidden, true);
    EXPECT_TRUE(hidden->getGEVisible());
    EXPECT_TRUE(hidden->getBody()->IsEnabled());
    EXPECT_TRUE(hidden->isVisible());
    s->makeVisible(s->Elements[1], false);
    EXPECT_FALSE(s->Elements[1]->getBody()->IsEnabled());
}

TEST_F(GameScenePhysicsTest, AccessoryAngleIsClampedIntoItsLimitsUnlessPlacedAtZero) {
    GameScene* s = open("throwers.xml");
    ASSERT_GE(s->Elements.size(), 5u);
    // An angle of 0 lies outside 30 to 60, yet it is kept as it is: the clamp is skipped for this
    // placement.
    GameElement* atZero = s->Elements[3]; // limits 30 to 60 degrees, placed at 0
    EXPECT_EQ(atZero->getGEInitAngle(), 0.f);
    EXPECT_EQ(atZero->getBody()->GetAngle(), 0.f);

    GameElement* turned = s->Elements[4]; // same limits, placed at 10: below the lower limit
    // The limit is shifted by the placed angle with its sign turned: 30 - 10 = 20 degrees, about
    // 0.349 radians. Each product is narrowed to float before the sum, hence the small tolerance
    // below.
    const float lower = static_cast<float>(30 * 0.0174532924) + static_cast<float>(-10 * 0.0174532924);
    EXPECT_NEAR(turned->getGEInitAngle(), lower, 1e-6);
    EXPECT_NEAR(turned->getBody()->GetAngle(), lower, 1e-6);
}

TEST_F(GameScenePhysicsTest, AppleWaitsBesideTheOwlOnItsThrowingSide) {
    struct Case {
        const char* level;
        eng::Vec2 rest;
    } cases[] = {{"defaults.xml", {320.f, 170.f}}, {"left.xml", {250.f, 170.f}}};
    // Both levels hold just the owl and its apple; the expected rest point differs only in x, 320
    // against 250.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameScene* s = open(c.level);
        ASSERT_EQ(s->Elements.size(), 2u);
        EXPECT_EQ(s->ProjectileIndex, 1);
        EXPECT_TRUE(s->ProjectileReady);
        GameElement* apple = s->Elements[1];
        EXPECT_EQ(apple->getGEType(), GETypeProjectile);
        EXPECT_EQ(apple->getGEInitPosX(), c.rest.x);
        EXPECT_EQ(apple->getGEInitPosY(), c.rest.y);
        // The body's position went through a division by 140 and comes back by a multiplication,
        // so it is compared with a tolerance, while the stored start position above must be exact.
        EXPECT_NEAR(apple->getBody()->GetPosition().x * 140.f, c.rest.x, 1e-3);
        EXPECT_NEAR(apple->getBody()->GetPosition().y * 140.f, c.rest.y, 1e-3);
        // A static body ignores gravity, so the apple stays at its rest point while it waits.
        EXPECT_EQ(apple->getBody()->GetType(), b2_staticBody);
        EXPECT_FALSE(apple->getGECollisionWithPlayer());
        EXPECT_EQ(apple->getZOrder(), 10);
        // The owl's touch zone is centred on the same point.
        EXPECT_NEAR(s->PlayerTouchZone->getPositionX(), c.rest.x, 1e-3);
        EXPECT_NEAR(s->PlayerTouchZone->getPositionY(), c.rest.y, 1e-3);
        EXPECT_EQ(s->OffScreenMarker->getPosition(), eng::Vec2(-4000.f, -4000.f));
    }
}

TEST_F(GameScenePhysicsTest, NoNewAppleWhileOneWaitsWhenAllAreUsedOrWithoutOwl) {
    GameScene* s = open("twoapples.xml");
    ASSERT_EQ(s->Elements.size(), 2u);
    s->createNewProjectile(); // one waits
    EXPECT_EQ(s->Elements.size(), 2u);

    // Pretends the first apple was thrown. It stays in Elements, so the next one is appended at
    // index 2 and the size grows to 3.
    s->ProjectileReady = false;
    s->ShotsUsed = 1;
    s->createNewProjectile();
    EXPECT_EQ(s->Elements.size(), 3u);
    EXPECT_EQ(s->ProjectileIndex, 2);

    s->ProjectileReady = false;
    s->ShotsUsed = 2; // all used, even with no apple left on the field
    s->createNewProjectile();
    EXPECT_EQ(s->Elements.size(), 3u);

    // Without an owl there is no place to put an apple: the call must leave the index at -1 rather
    // than use PlayerIndex, which is -1 too.
    GameScene* none = open("noowl.xml");
    EXPECT_EQ(none->PlayerIndex, -1);
    none->createNewProjectile();
    EXPECT_EQ(none->getProjectileIndex(), -1);
    EXPECT_EQ(open("zeroapples.xml")->getProjectileIndex(), -1);
}

TEST_F(GameScenePhysicsTest, StepMovesBodiesAndSpritesFollow) {
    GameScene* s = open("gravity.xml");
    GameElement* box = elementWithImage(s, "box.png");
    ASSERT_NE(box, nullptr);
    // Gives the box a spin, so that the rotation check below compares a real angle and not 0 with
    // 0.
    box->getBody()->SetAngularVelocity(1.f);
    const float y0 = box->getBody()->GetPosition().y;
    // Thirty steps of 1/60 make half a second of simulated time.
    for (int i = 0; i < 30; ++i)
        s->stepPhysics(1.f / 60.f);
    b2Body* b = box->getBody();
    EXPECT_LT(b->GetPosition().y, y0);
    EXPECT_FLOAT_EQ(box->getPositionX(), b->GetPosition().x * 140.f);
    EXPECT_FLOAT_EQ(box->getPositionY(), b->GetPosition().y * 140.f);
    EXPECT_FLOAT_EQ(box->getRotation(), -(b->GetAngle() * 57.29578f));
    EXPECT_NE(b->GetAngle(), 0.f);
    EXPECT_TRUE(b->IsAwake());
}

TEST_F(GameScenePhysicsTest, ImpulseMovesOnlyDynamicBodies) {
    GameScene* s = open("gravity.xml");
    GameElement* box = elementWithImage(s, "box.png");
    b2Body* b = box->getBody();
    const b2Vec2 v0 = b->GetLinearVelocity();
    s->applyImpulse(box, b2Vec2(2.f, 3.f));
    // An impulse changes the speed by impulse over mass. The earlier velocity is subtracted, so
    // the check holds whatever the box was doing before.
    EXPECT_NEAR(b->GetLinearVelocity().x - v0.x, 2.f / b->GetMass(), 1e-4);
    EXPECT_NEAR(b->GetLinearVelocity().y - v0.y, 3.f / b->GetMass(), 1e-4);
    // No spin appears, which shows that the impulse acts through the centre of mass.
    EXPECT_EQ(b->GetAngularVelocity(), 0.f);

    GameElement* owl = s->Elements[s->PlayerIndex];
    s->applyImpulse(owl, b2Vec2(5.f, 5.f));
    EXPECT_EQ(owl->getBody()->GetLinearVelocity(), b2Vec2(0.f, 0.f));
}

// During a world step (a contact callback) every call that would change bodies is refused and
// changes nothing, where Box2D itself would abort the game.
TEST_F(GameScenePhysicsTest, BodiesAreLeftAloneInsideAWorldStep) {
    GameScene* s = open("gravity.xml");
    GameElement* box = elementWithImage(s, "box.png");
    ASSERT_NE(box, nullptr);
    // The element's tag serves as its index here, and the next line proves that the lookup gives
    // the same box back.
    const int boxIndex = box->getTag();
    ASSERT_EQ(s->elementAt(boxIndex), box);
    ASSERT_TRUE(box->getGEIsActivated());
    s->ProjectileReady = false; // so that an apple would be placed
    const size_t elements = s->Elements.size();
    const int bodies = s->PhysicsWorld->GetBodyCount();

    struct Meddler : b2ContactListener {
        GameScene* scene = nullptr;
        int index = -1;
        int contacts = 0;
        // Box2D calls this from within its step, while the world is locked. The element is fetched
        // before the destroy call, so the later calls still have their target.
        void BeginContact(b2Contact*) override {
            ++contacts;
            EXPECT_TRUE(scene->bodiesLocked("a test's change"));
            GameElement* e = scene->elementAt(index);
            scene->destroyElem(index);
            scene->makeVisible(e, false);
            scene->initElementPhysics(e);
            scene->createNewProjectile();
            scene->stepPhysics(1.f / 60.f);
        }
    } meddler;
    meddler.scene = s;
    meddler.index = boxIndex;
    // Two bodies of no element, one inside the other: a contact at the next step.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(50.f, 50.f);
    b2CircleShape circle;
    circle.m_radius = 1.f;
    // Box2D copies both the definition and the shape, so one of each can serve for two bodies.
    // They share the same centre, which guarantees an overlap.
    s->PhysicsWorld->CreateBody(&def)->CreateFixture(&circle, 1.f);
    s->PhysicsWorld->CreateBody(&def)->CreateFixture(&circle, 1.f);
    s->PhysicsWorld->SetContactListener(&meddler);
    s->stepPhysics(1.f / 60.f);
    // The listener is a local object, and the world keeps only its address, so it is taken off
    // before it goes out of scope.
    s->PhysicsWorld->SetContactListener(nullptr);

    // Without at least one contact none of the refused calls would have run, and the checks below
    // would pass for nothing.
    EXPECT_GE(meddler.contacts, 1);
    EXPECT_TRUE(box->getGEIsActivated());
    EXPECT_FALSE(box->getGEIsDestroyed());
    EXPECT_TRUE(box->getGEVisible());
    EXPECT_TRUE(box->getBody()->IsEnabled());
    EXPECT_EQ(box->getBody()->GetType(), b2_dynamicBody);
    EXPECT_EQ(s->Elements.size(), elements);
    // Only the two bodies made by the test itself were added.
    EXPECT_EQ(s->PhysicsWorld->GetBodyCount(), bodies + 2);
    EXPECT_FALSE(s->bodiesLocked("after the step")); // and outside a step nothing is refused
}

} // namespace
} // namespace noctelle
