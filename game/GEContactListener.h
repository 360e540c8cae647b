// The level's Box2D contact listener. It only records on the two elements of a contact what
// happened (velocities, strongest impulse, captures by accessories, hits, apples to remove or
// to give back to the owl); the level scene's frame update acts on those records afterwards.
// Owned by GameScene and installed on its world; no state of its own.
#pragma once
#include <box2d/box2d.h>

namespace noctelle {

class GameElement;

class GEContactListener : public b2ContactListener {
  public:
    ~GEContactListener() override = default;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Marks for removal an element destroyed on impact that touched a nuisance (each way round).
    void checkElementsStatus(GameElement* a, GameElement* b, float impulse, const b2Vec2& point);
};

} // namespace noctelle
