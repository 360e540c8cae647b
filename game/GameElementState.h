// The part of a GameElement that the contact listener reads and writes for every contact and
// the frame update for every element each frame: type, flags, damage, the strongest impulse and
// the collided-element list, kept together in one record. Records are handed out side by side
// from a pool, so the records of a level's thousands of elements fill few cache lines.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace noctelle {

class GameElement;

// The collided-element list: element indexes in the order they were added, each at most once.
// The first few live in the record itself; a longer list goes on on the heap.
class CollidedIndexList {
  public:
    bool contains(int i) const {
        const int n = size_ < kInline ? size_ : kInline;
        for (int k = 0; k < n; ++k)
            if (inline_[k] == i) return true;
        return size_ > kInline && containsMore(i);
    }
    // Appends i unless it is there already.
    void add(int i);
    void clear() {
        size_ = 0;
        if (more_) more_->clear();
    }
    bool empty() const { return size_ == 0; }
    std::vector<int> toVector() const;

  private:
    bool containsMore(int i) const;

    static constexpr int kInline = 5;
    int size_ = 0;
    int inline_[kInline] = {};
    std::unique_ptr<std::vector<int>> more_; // made the first time the list grows past kInline
};

struct GameElementState;

// What a level element's fixtures carry in their user data: the element's record, its lowest
// bit set for an apple (records are aligned, so the bit is free). Most contacts need nothing
// from their elements unless one is an apple, and can tell so without reading the records. An
// element's type is given when it is made, before its body and fixtures.
constexpr uintptr_t kAppleFixtureBit = 1;
uintptr_t fixtureUserDataFor(const GameElementState* s);
inline GameElementState* recordOfFixtureUserData(uintptr_t p) {
    return reinterpret_cast<GameElementState*>(p & ~kAppleFixtureBit);
}

struct alignas(64) GameElementState {
    // The records are made and given back only through these (a pool of side-by-side records).
    static GameElementState* make(GameElement* owner);
    static void giveBack(GameElementState* s);

    // An apple, or an element that goes when it touches a nuisance.
    bool destroyedOnImpact() const { return type == 2 || destroyedOnNuisance; }
    // A contact begins: no velocity recorded yet, no impulse seen.
    void startContact() {
        preContactLinearVelocity.Set(0.f, 0.f);
        contactMaxImpulse = 0.f;
    }
    // A contact ended: an element with hit points takes its damage when the contact's strongest
    // impulse reached its armor; the collided-element list starts again.
    void settleContact() {
        if (initHitPoints != -1.f && contactMaxImpulse >= armorPoints) {
            currentDamagesPoints += initHitPoints;
            contactMaxImpulse = 0.f;
        }
        collided.clear();
    }

    // What every solved contact reads and writes, in the record's first 64 bytes.
    b2Body* body = nullptr;        // the element's body (owned by the physics world)
    int type = -1;                 // GEType
    int index = -1;                // the element's node tag: its index in the level's elements
    float contactMaxImpulse = 0.f; // GEContactMaxImpulse
    bool isActivated = true;       // GEIsActivated
    bool collisionWithPlayer = true;
    bool startCollisionEffects = false;
    bool destroyElem = false;
    bool destroyedOnNuisance = false;
    bool resetProjectile = false;
    CollidedIndexList collided; // the collided-element list
    // What contacts that begin and end, apples and the frame update read besides.
    int collisionType = -1;     // GECollisionType
    int collisionIndex = -1;    // GECollisionIndex
    int collisionsCount = 0;    // GECollisionsCount
    float initHitPoints = -1.f; // GEInitHitPoints
    float currentDamagesPoints = 0.f;
    float armorPoints = -1.f;
    b2Vec2 preContactLinearVelocity{0.f, 0.f};
    bool hasBeenShot = false;
    bool isDestroyed = false;
    bool goalPosReached = true;
    GameElement* element = nullptr; // the element the record belongs to
};

} // namespace noctelle
