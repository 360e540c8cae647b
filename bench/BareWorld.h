// A bare copy of a Box2D world for the frame figures: the same bodies (type, transform,
// velocities, damping, flags) with the same fixtures (shapes, density, friction, restitution,
// filters, sensors), in the same order, and no contact listener. Stepped beside the game's world
// in the same run, it is the physics limit a frame is measured against. Used by bench/ only.
#pragma once
#include <box2d/box2d.h>

#include <memory>

namespace noctelle {
namespace bench {

std::unique_ptr<b2World> bareCopy(const b2World& world);

} // namespace bench
} // namespace noctelle
