#include "BareWorld.h"

#include <vector>

namespace noctelle {
namespace bench {

std::unique_ptr<b2World> bareCopy(const b2World& world) {
    auto copy = std::make_unique<b2World>(world.GetGravity());
    copy->SetAllowSleeping(world.GetAllowSleeping());
    copy->SetContinuousPhysics(world.GetContinuousPhysics());
    copy->SetWarmStarting(world.GetWarmStarting());
    copy->SetSubStepping(world.GetSubStepping());
    // Box2D puts a new body (and fixture) at the head of its list: made in reverse, the copy's
    // lists run in the same order as the original's, and so does its solver.
    std::vector<const b2Body*> bodies;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        const b2Body* b = *it;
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
        b2Body* made = copy->CreateBody(&def);
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            fixtures.push_back(f);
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
        made->SetMassData(&mass);
    }
    return copy;
}

} // namespace bench
} // namespace noctelle
