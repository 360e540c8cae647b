// The contact listener: it only writes records on the two elements of a contact (and the
// damping of apples); everything that creates, moves or destroys bodies waits for the frame
// update, because these calls run inside the world step.
#include "game/GEContactListener.h"

#include <algorithm>
#include <cmath>

#include "game/GameElement.h"

namespace noctelle {

namespace {

GameElement* elementOf(b2Fixture* fixture) {
    if (!fixture || !fixture->GetBody()) return nullptr;
    return reinterpret_cast<GameElement*>(fixture->GetBody()->GetUserData().pointer);
}

bool isAccessoryType(int t) {
    return t == GETypeThrower || t == GETypeWarp;
}

// Contacts with most things slow an apple down (it rolls to a stop instead of sliding for ever);
// the owl, accessories and undamped obstacles do not, nor does anything while an accessory
// handles the apple.
void brakeApple(GameElement* apple, const GameElement* other, float friction) {
    if (apple->getGEType() != GETypeProjectile || apple->isBusy()) return;
    int t = other->getGEType();
    if (t == GETypePlayer || isAccessoryType(t) || t == GETypeUndampedObstacle) return;
    if (isAccessoryType(apple->getGECollisionType())) return;
    if (b2Body* body = apple->getBody()) {
        body->SetLinearDamping(5.f * friction);
        body->SetAngularDamping(2.f * friction);
    }
}

// An accessory takes an apple over; a thrower never takes the same apple twice, and an apple
// already handled can move on to another thrower but not to a warp.
void captureApple(GameElement* apple, GameElement* accessory) {
    bool busy = apple->isBusy();
    bool differs = false;
    bool used = false;
    if (accessory->getGEType() == GETypeThrower) {
        differs = apple->getGECollisionIndex() != accessory->getTag();
        used = accessory->projectileAlreadyUsedOnce(apple->getTag());
    }
    if ((!busy || differs) && !used) {
        apple->setGECollisionType(accessory->getGEType());
        apple->setGECollisionIndex(accessory->getTag());
    }
}

// Slower than this (m/s), what a push does to an element is a touch, not a hit: a frog settling
// on the ground it was placed on, a crate resting on a plank, feel nothing and show nothing.
constexpr float kHitSpeed = 0.5f;

// The speed `impulse` gives `hit` (for a body that does not move, the speed it takes from `by`).
float hitSpeed(GameElement* hit, GameElement* by, float impulse) {
    const b2Body* h = hit->getBody();
    const b2Body* o = by->getBody();
    const float mass = h && h->GetMass() > 0.f ? h->GetMass() : o && o->GetMass() > 0.f ? o->GetMass() : 0.f;
    return mass > 0.f ? impulse / mass : 0.f;
}

// A hit counts once per contact for each side, and only for something that may touch the owl
// (a fresh apple has not left it yet).
void registerHit(GameElement* hit, GameElement* by, float impulse) {
    if (hit->getGEType() == GETypeProjectile || !hit->getGECollisionWithPlayer()) return;
    if (hitSpeed(hit, by, impulse) < kHitSpeed) return;
    if (by->checkCollidedElem(hit->getTag())) return;
    hit->setGEStartCollisionEffects(true);
    by->addColElemIndex(hit->getTag());
}

} // namespace

void GEContactListener::BeginContact(b2Contact* contact) {
    GameElement* a = elementOf(contact->GetFixtureA());
    GameElement* b = elementOf(contact->GetFixtureB());
    if (!a || !b) return;

    a->preContactInit();
    b->preContactInit();
    if (a->getBody()) a->setGEPreContactLinearVelocity(a->getBody()->GetLinearVelocity());
    if (b->getBody()) b->setGEPreContactLinearVelocity(b->getBody()->GetLinearVelocity());

    float friction = contact->GetFriction();
    brakeApple(a, b, friction);
    brakeApple(b, a, friction);

    int ta = a->getGEType(), tb = b->getGEType();
    if (ta == GETypeProjectile && isAccessoryType(tb))
        captureApple(a, b);
    else if (tb == GETypeProjectile && isAccessoryType(ta))
        captureApple(b, a);

    if (tb == GETypeTrigger && ta == GETypeProjectile)
        b->setGECollisionIndex(a->getTag());
    else if (tb == GETypeProjectile && ta == GETypeTrigger)
        a->setGECollisionIndex(b->getTag());
}

void GEContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    GameElement* a = elementOf(contact->GetFixtureA());
    GameElement* b = elementOf(contact->GetFixtureB());
    if (!a || !b) return;
    int ta = a->getGEType(), tb = b->getGEType();

    // A new apple sits against the owl until it has been thrown clear of it.
    if ((ta == GETypePlayer && tb == GETypeProjectile && !b->getGECollisionWithPlayer()) ||
        (ta == GETypeProjectile && tb == GETypePlayer && !a->getGECollisionWithPlayer())) {
        contact->SetEnabled(false);
        return;
    }

    GameElement* apple = nullptr;
    GameElement* other = nullptr;
    if (ta == GETypeProjectile && a->getGEIsActivated()) {
        apple = a;
        other = b;
    } else if (tb == GETypeProjectile && b->getGEIsActivated()) {
        apple = b;
        other = a;
    } else {
        return;
    }
    // Only the very first touch of an apple's life bounces off an accessory; after that it
    // passes through accessories while they take it over.
    int n = apple->getGECollisionsCount();
    if (n > 0 && (isAccessoryType(apple->getGECollisionType()) || isAccessoryType(other->getGEType())))
        contact->SetEnabled(false);
    apple->setGECollisionsCount(n + 1);
}

void GEContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    if (!impulse) return;
    // A broken solve (not a number) records nothing.
    float m = 0.f;
    int count = std::min(impulse->count, static_cast<int32>(b2_maxManifoldPoints));
    for (int i = 0; i < count; ++i) {
        float v = impulse->normalImpulses[i];
        if (std::isnan(v)) return;
        m = std::max(m, v);
    }
    GameElement* a = elementOf(contact->GetFixtureA());
    GameElement* b = elementOf(contact->GetFixtureB());
    if (!a || !b) return;

    if (m > a->getGEContactMaxImpulse()) a->setGEContactMaxImpulse(m);
    if (m > b->getGEContactMaxImpulse()) b->setGEContactMaxImpulse(m);

    // The contact point plays no part in the rule: no world manifold is worked out for it.
    checkElementsStatus(a, b, m, b2Vec2_zero);

    registerHit(a, b, m);
    registerHit(b, a, m);

    if (a->isDestoyedOnImpact() && b->getGEType() == GETypePlayer && a->getGECollisionWithPlayer())
        a->setGEResetProjectile(true);
    else if (b->isDestoyedOnImpact() && a->getGEType() == GETypePlayer && b->getGECollisionWithPlayer())
        b->setGEResetProjectile(true);
}

void GEContactListener::EndContact(b2Contact* contact) {
    GameElement* a = elementOf(contact->GetFixtureA());
    GameElement* b = elementOf(contact->GetFixtureB());
    if (a && b) {
        a->postContactInit();
        b->postContactInit();
    }
    // The braking only lasts as long as the contact; the spin braking stays.
    if (a && a->getGEType() == GETypeProjectile && a->getBody()) a->getBody()->SetLinearDamping(0.f);
    if (b && b->getGEType() == GETypeProjectile && b->getBody()) b->getBody()->SetLinearDamping(0.f);
}

void GEContactListener::checkElementsStatus(GameElement* a, GameElement* b, float, const b2Vec2&) {
    if (!a || !b) return;
    if (a->getGEType() == GETypeNuisance && b->isDestoyedOnImpact()) b->setGEDestroyElem(true);
    if (b->getGEType() == GETypeNuisance && a->isDestoyedOnImpact()) a->setGEDestroyElem(true);
}

} // namespace noctelle
