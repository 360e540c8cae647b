// The contact listener: it only writes records on the two elements of a contact (and the
// damping of apples); everything that creates, moves or destroys bodies waits for the frame
// update, because these calls run inside the world step.
#include "game/GEContactListener.h"

#include <algorithm>
#include <cmath>

#include "game/GameElement.h"

namespace noctelle {

namespace {

using State = GameElementState;

// The record of the element a fixture belongs to: the level's bodies give it on their fixtures
// (the world walks fixtures anyway, so no element is read for a contact that needs nothing of
// it); other bodies through their element.
State* stateOf(b2Fixture* fixture) {
    if (!fixture) return nullptr;
    if (uintptr_t p = fixture->GetUserData().pointer) return recordOfFixtureUserData(p);
    b2Body* body = fixture->GetBody();
    auto* e = body ? reinterpret_cast<GameElement*>(body->GetUserData().pointer) : nullptr;
    return e ? e->state() : nullptr;
}

bool isAccessoryType(int t) {
    return t == GETypeThrower || t == GETypeWarp;
}

// Contacts with most things slow an apple down (it rolls to a stop instead of sliding for ever);
// the owl, accessories and undamped obstacles do not, nor does anything while an accessory
// handles the apple.
void brakeApple(State* apple, const State* other, float friction) {
    if (apple->type != GETypeProjectile || apple->element->isBusy()) return;
    int t = other->type;
    if (t == GETypePlayer || isAccessoryType(t) || t == GETypeUndampedObstacle) return;
    if (isAccessoryType(apple->collisionType)) return;
    if (b2Body* body = apple->body) {
        body->SetLinearDamping(5.f * friction);
        body->SetAngularDamping(2.f * friction);
    }
}

// An accessory takes an apple over; a thrower never takes the same apple twice, and an apple
// already handled can move on to another thrower but not to a warp.
void captureApple(State* apple, State* accessory) {
    bool busy = apple->element->isBusy();
    bool differs = false;
    bool used = false;
    if (accessory->type == GETypeThrower) {
        differs = apple->collisionIndex != accessory->element->getTag();
        used = accessory->element->projectileAlreadyUsedOnce(apple->element->getTag());
    }
    if ((!busy || differs) && !used) {
        apple->collisionType = accessory->type;
        apple->collisionIndex = accessory->element->getTag();
    }
}

// Slower than this (m/s), what a push does to an element is a touch, not a hit: a frog settling
// on the ground it was placed on, a crate resting on a plank, feel nothing and show nothing.
constexpr float kHitSpeed = 0.5f;

// The speed `impulse` gives `hit` (for a body that does not move, the speed it takes from `by`).
float hitSpeed(const State* hit, const State* by, float impulse) {
    const b2Body* h = hit->body;
    const b2Body* o = by->body;
    const float mass = h && h->GetMass() > 0.f ? h->GetMass() : o && o->GetMass() > 0.f ? o->GetMass() : 0.f;
    return mass > 0.f ? impulse / mass : 0.f;
}

// A hit counts once per contact for each side, and only for something that may touch the owl
// (a fresh apple has not left it yet).
void registerHit(State* hit, State* by, float impulse) {
    if (hit->type == GETypeProjectile || !hit->collisionWithPlayer) return;
    if (hitSpeed(hit, by, impulse) < kHitSpeed) return;
    const int index = hit->index;
    if (by->collided.contains(index)) return;
    hit->startCollisionEffects = true;
    by->collided.add(index);
}

// An element destroyed on impact that touched a nuisance goes (each way round).
void markImpactOnNuisance(State* a, State* b) {
    if (a->type == GETypeNuisance && b->destroyedOnImpact()) b->destroyElem = true;
    if (b->type == GETypeNuisance && a->destroyedOnImpact()) a->destroyElem = true;
}

// What a solved contact records on its two elements, once its strongest impulse is known.
void recordSolved(b2Contact* contact, float m) {
    State* a = stateOf(contact->GetFixtureA());
    State* b = stateOf(contact->GetFixtureB());
    if (!a || !b) return;

    if (m > a->contactMaxImpulse) a->contactMaxImpulse = m;
    if (m > b->contactMaxImpulse) b->contactMaxImpulse = m;

    // The contact point plays no part in the rule: no world manifold is worked out for it.
    markImpactOnNuisance(a, b);

    registerHit(a, b, m);
    registerHit(b, a, m);

    if (a->destroyedOnImpact() && b->type == GETypePlayer && a->collisionWithPlayer)
        a->resetProjectile = true;
    else if (b->destroyedOnImpact() && a->type == GETypePlayer && b->collisionWithPlayer)
        b->resetProjectile = true;
}

// Asks for the line of a fixture's user data, without waiting for it.
void fetchUserDataOf(b2Fixture* f) {
    __builtin_prefetch(&f->GetUserData());
}

// Asks for the record a fixture carries (the level's fixtures; other bodies go without).
void fetchStateOf(b2Fixture* f) {
    if (uintptr_t p = f->GetUserData().pointer) __builtin_prefetch(recordOfFixtureUserData(p), 1);
}

// Where a body's mass lies in Box2D 2.4.1's body (read by every hit). Only a hint for the cache:
// another layout would fetch a line for nothing and change nothing else.
constexpr size_t kBodyMassOffset = 0x90;

// Asks for the mass of the body of the record a fixture carries, once the record is at hand.
void fetchBodyOf(b2Fixture* f) {
    if (uintptr_t p = f->GetUserData().pointer)
        if (const b2Body* body = recordOfFixtureUserData(p)->body)
            __builtin_prefetch(reinterpret_cast<const char*>(body) + kBodyMassOffset);
}

} // namespace

void GEContactListener::settleSolvedContacts() {
    // At 3000 elements the solver's own data has evicted the contacts, their fixtures, the
    // records and the bodies by the time a contact is reported: each is asked for some contacts
    // ahead, one after the other as the previous one has come (the contact, then its fixtures,
    // then the records they carry, then the records' bodies).
    constexpr size_t kBodyAhead = 8, kStateAhead = 16, kFixtureAhead = 24, kContactAhead = 32;
    const size_t n = solved_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kContactAhead < n) __builtin_prefetch(solved_[i + kContactAhead].contact);
        if (i + kFixtureAhead < n) {
            b2Contact* c = solved_[i + kFixtureAhead].contact;
            fetchUserDataOf(c->GetFixtureA());
            fetchUserDataOf(c->GetFixtureB());
        }
        if (i + kStateAhead < n) {
            b2Contact* c = solved_[i + kStateAhead].contact;
            fetchStateOf(c->GetFixtureA());
            fetchStateOf(c->GetFixtureB());
        }
        if (i + kBodyAhead < n) {
            b2Contact* c = solved_[i + kBodyAhead].contact;
            fetchBodyOf(c->GetFixtureA());
            fetchBodyOf(c->GetFixtureB());
        }
        recordSolved(solved_[i].contact, solved_[i].impulse);
    }
    solved_.clear();
}

void GEContactListener::BeginContact(b2Contact* contact) {
    if (!solved_.empty()) settleSolvedContacts();
    State* a = stateOf(contact->GetFixtureA());
    State* b = stateOf(contact->GetFixtureB());
    if (!a || !b) return;

    a->startContact();
    b->startContact();
    if (a->body) a->preContactLinearVelocity = a->body->GetLinearVelocity();
    if (b->body) b->preContactLinearVelocity = b->body->GetLinearVelocity();

    float friction = contact->GetFriction();
    brakeApple(a, b, friction);
    brakeApple(b, a, friction);

    int ta = a->type, tb = b->type;
    if (ta == GETypeProjectile && isAccessoryType(tb))
        captureApple(a, b);
    else if (tb == GETypeProjectile && isAccessoryType(ta))
        captureApple(b, a);

    if (tb == GETypeTrigger && ta == GETypeProjectile)
        b->collisionIndex = a->element->getTag();
    else if (tb == GETypeProjectile && ta == GETypeTrigger)
        a->collisionIndex = b->element->getTag();
}

void GEContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (!solved_.empty()) settleSolvedContacts();
    // Without an apple there is nothing to decide: the level's fixtures say so without their
    // elements' records (thousands of resting contacts a step at 3000 elements).
    const uintptr_t fa = contact->GetFixtureA()->GetUserData().pointer;
    const uintptr_t fb = contact->GetFixtureB()->GetUserData().pointer;
    if (fa && fb && !((fa | fb) & kAppleFixtureBit)) return;
    State* a = stateOf(contact->GetFixtureA());
    State* b = stateOf(contact->GetFixtureB());
    if (!a || !b) return;
    int ta = a->type, tb = b->type;

    // A new apple sits against the owl until it has been thrown clear of it.
    if ((ta == GETypePlayer && tb == GETypeProjectile && !b->collisionWithPlayer) ||
        (ta == GETypeProjectile && tb == GETypePlayer && !a->collisionWithPlayer)) {
        contact->SetEnabled(false);
        return;
    }

    State* apple = nullptr;
    State* other = nullptr;
    if (ta == GETypeProjectile && a->isActivated) {
        apple = a;
        other = b;
    } else if (tb == GETypeProjectile && b->isActivated) {
        apple = b;
        other = a;
    } else {
        return;
    }
    // Only the very first touch of an apple's life bounces off an accessory; after that it
    // passes through accessories while they take it over.
    int n = apple->collisionsCount;
    if (n > 0 && (isAccessoryType(apple->collisionType) || isAccessoryType(other->type)))
        contact->SetEnabled(false);
    apple->collisionsCount = n + 1;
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
    solved_.push_back({contact, m});
}

void GEContactListener::EndContact(b2Contact* contact) {
    if (!solved_.empty()) settleSolvedContacts();
    State* a = stateOf(contact->GetFixtureA());
    State* b = stateOf(contact->GetFixtureB());
    if (a && b) {
        a->settleContact();
        b->settleContact();
    }
    // The braking only lasts as long as the contact; the spin braking stays.
    if (a && a->type == GETypeProjectile && a->body) a->body->SetLinearDamping(0.f);
    if (b && b->type == GETypeProjectile && b->body) b->body->SetLinearDamping(0.f);
}

void GEContactListener::checkElementsStatus(GameElement* a, GameElement* b, float, const b2Vec2&) {
    if (!a || !b) return;
    markImpactOnNuisance(a->state(), b->state());
}

} // namespace noctelle
