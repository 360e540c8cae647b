/*
 * Rebuilds the bodies and fixtures of a Box2D world in a second world, either once (bareCopy) or
 * as a twin that follow() keeps in step with the game. Both start from an empty world with the
 * same gravity and solver switches and fill it through copyBody. The twin records what each copied
 * body was last given, and follow() compares the game's bodies with that record, so it belongs
 * after the game's changes and before the copy's next step. Joints, user data and listeners are
 * not carried over.
 */
#include "BareWorld.h"

#include <vector>

namespace noctelle {
namespace bench {

namespace {

b2Body* copyBody(b2World& into, const b2Body* b) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* made = into.CreateBody(&def);
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        fixtures.push_back(f);
    // Fixture n of the copy must answer to fixture n of the original: follow() walks both lists
    // side by side to set the sensors. CreateFixture clones the shape, so the two worlds share
    // none.
    for (auto ft = fixtures.rbegin(); ft != fixtures.rend(); ++ft) {
        const b2Fixture* f = *ft;
        b2FixtureDef fd;
        fd.shape = f->GetShape();
        fd.density = f->GetDensity();
        fd.friction = f->GetFriction();
        fd.restitution = f->GetRestitution();
        fd.restitutionThreshold = f->GetRestitutionThreshold();
        fd.isSensor = f->IsSensor();
        fd.filter = f->GetFilterData();
        made->CreateFixture(&fd);
    }
    // Densities give the mass; a body's own mass data (set by hand) is kept as it is.
    b2MassData mass;
    b->GetMassData(&mass);
    // Comes after the fixtures, because CreateFixture recomputes the mass from the densities and
    // would overwrite it.
    made->SetMassData(&mass);
    return made;
}

std::unique_ptr<b2World> emptyLike(const b2World& world) {
    auto copy = std::make_unique<b2World>(world.GetGravity());
    copy->SetAllowSleeping(world.GetAllowSleeping());
    copy->SetContinuousPhysics(world.GetContinuousPhysics());
    copy->SetWarmStarting(world.GetWarmStarting());
    copy->SetSubStepping(world.GetSubStepping());
    return copy;
}

// Packs the sensor flags into one number, so that a single comparison finds a change: sensors at
// the first and third fixtures give 1 + 4 = 5. After 32 fixtures the bit is shifted out to zero,
// which ends the loop.
unsigned sensorBits(const b2Body* b) {
    unsigned bits = 0, bit = 1;
    for (const b2Fixture* f = b->GetFixtureList(); f && bit; f = f->GetNext(), bit <<= 1)
        if (f->IsSensor()) bits |= bit;
    return bits;
}

} // namespace

std::unique_ptr<b2World> bareCopy(const b2World& world) {
    auto copy = emptyLike(world);
    // Box2D puts a new body (and fixture) at the head of its list: made in reverse, the copy's
    // lists run in the same order as the original's, and so does its solver.
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
        copyBody(*copy, *it);
    return copy;
}

// No twin is recorded yet, so this first follow() takes every game body as new and fills the copy,
// and followed_ stays 0. The game's world is held by reference and must outlive the twin.
BareTwin::BareTwin(const b2World& game) : game_(game), copy_(emptyLike(game)) {
    follow();
}

BareTwin::Twin BareTwin::snapshot(const b2Body* b, b2Body* twin) {
    Twin t;
    t.body = twin;
    t.type = b->GetType();
    t.enabled = b->IsEnabled();
    t.sensors = sensorBits(b);
    t.position = b->GetPosition();
    t.angle = b->GetAngle();
    t.linearDamping = b->GetLinearDamping();
    t.angularDamping = b->GetAngularDamping();
    return t;
}

void BareTwin::follow() {
    std::vector<const b2Body*> made;
    for (const b2Body* b = game_.GetBodyList(); b; b = b->GetNext()) {
        auto it = twins_.find(b);
        if (it == twins_.end()) {
            made.push_back(b);
            continue;
        }
        Twin& t = it->second;
        // A dynamic body's movement is left to the copy's own solver. A static or kinematic body
        // counts as moved on any difference, even when its own velocity carried it.
        const bool moved =
            b->GetType() != b2_dynamicBody && !(b->GetPosition() == t.position && b->GetAngle() == t.angle);
        if (b->GetType() != t.type || b->IsEnabled() != t.enabled || sensorBits(b) != t.sensors || moved) {
            b2Body* c = t.body;
            // The type goes before the velocities, since Box2D ignores a velocity set on a static
            // body: one that turns dynamic as it is thrown would otherwise stay at rest.
            c->SetType(b->GetType());
            b2Fixture* g = c->GetFixtureList();
            for (const b2Fixture* f = b->GetFixtureList(); f && g; f = f->GetNext(), g = g->GetNext())
                g->SetSensor(f->IsSensor());
            c->SetTransform(b->GetPosition(), b->GetAngle());
            c->SetLinearVelocity(b->GetLinearVelocity());
            c->SetAngularVelocity(b->GetAngularVelocity());
            c->SetEnabled(b->IsEnabled());
            t = snapshot(b, c);
            ++followed_;
        }
        if (b->GetLinearDamping() != t.linearDamping || b->GetAngularDamping() != t.angularDamping) {
            t.body->SetLinearDamping(b->GetLinearDamping());
            t.body->SetAngularDamping(b->GetAngularDamping());
            t.linearDamping = b->GetLinearDamping();
            t.angularDamping = b->GetAngularDamping();
        }
    }
    // New bodies are at the head of the game's list: made last first, they keep its order.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        twins_[*it] = snapshot(*it, copyBody(*copy_, *it));
}

} // namespace bench
} // namespace noctelle
