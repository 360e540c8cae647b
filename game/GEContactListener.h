// The level's Box2D contact listener. It only records on the two elements of a contact what
// happened (velocities, strongest impulse, captures by accessories, hits, apples to remove or
// to give back to the owl); the level scene's frame update acts on those records afterwards.
// Owned by GameScene and installed on its world; whoever steps that world calls
// settleSolvedContacts() right after each step.
#pragma once
#include <box2d/box2d.h>

#include <vector>

namespace noctelle {

class GameElement;

class GEContactListener : public b2ContactListener {
  public:
    ~GEContactListener() override = default;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Records what the contacts solved since the last call did to their elements. A solved
    // contact is only noted during the step and recorded here, in the order the world solved
    // them, with each contact's elements fetched a few contacts ahead; any other call of the
    // listener records the noted contacts first, so every record reads and writes in the same
    // order as if each solved contact had been recorded at once.
    void settleSolvedContacts();

    // Marks for removal an element destroyed on impact that touched a nuisance (each way round).
    void checkElementsStatus(GameElement* a, GameElement* b, float impulse, const b2Vec2& point);

  private:
    struct Solved {
        b2Contact* contact;
        float impulse; // the strongest normal impulse of its points
    };
    std::vector<Solved> solved_; // noted during a step, in the order they were solved
};

} // namespace noctelle
