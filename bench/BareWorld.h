// Bare copies of a Box2D world for the frame figures: the same bodies (type, transform,
// velocities, damping, flags) with the same fixtures (shapes, density, friction, restitution,
// filters, sensors), in the same order, and no contact listener. Stepped beside the game's world
// in the same run, they are the physics limit a frame is measured against. Used by bench/ only.
#pragma once
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>

namespace noctelle {
namespace bench {

// A copy of the world as it is now.
std::unique_ptr<b2World> bareCopy(const b2World& world);

// A copy made with the game's world and stepped beside it from the level's first frame, so that
// its contacts, broad phase and memory have lived the same play as the game's (a fresh copy of
// a world that has settled steps faster than the world it was copied from). After each frame,
// follow() makes in the copy what the game did to its bodies: the bodies it made (a new apple),
// and for a body whose type, enabled state or sensors changed (a throw, an element destroyed and
// parked, one shown or hidden), or that the game moved while not dynamic, its new state; a
// changed damping (an apple braked while it rolls) is copied alone.
class BareTwin {
  public:
    explicit BareTwin(const b2World& game);
    void follow();
    b2World& world() { return *copy_; }
    int bodiesFollowed() const { return followed_; }

  private:
    // What the twin of a game body was last given. follow() compares the game's bodies with
    // these and touches the copy only where something changed, so that walking the game's
    // bodies does not warm the copy's before its timed step.
    struct Twin {
        b2Body* body = nullptr;
        b2BodyType type = b2_staticBody;
        bool enabled = true;
        unsigned sensors = 0; // one bit per fixture, in list order (the first 32)
        b2Vec2 position{0.f, 0.f};
        float angle = 0.f;
        float linearDamping = 0.f;
        float angularDamping = 0.f;
    };
    static Twin snapshot(const b2Body* b, b2Body* twin);

    const b2World& game_;
    std::unique_ptr<b2World> copy_;
    std::unordered_map<const b2Body*, Twin> twins_;
    int followed_ = 0; // bodies whose state was copied over after their creation
};

} // namespace bench
} // namespace noctelle
