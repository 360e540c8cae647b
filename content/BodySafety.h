// What a body may be given so that Box2D never aborts nor turns the world into NaN: material
// values within sane ranges, a mass and rotational inertia that stay positive and finite as
// each fixture is added, places within the world's bounds. The shape cache applies it to every
// record it reads, the level scene to what it places, the lab's check reports it.
#pragma once
#include <box2d/box2d.h>

#include <string>

namespace noctelle {

struct BodyDef;

// Sane material ranges: friction 0 to 10, restitution 0 to 1 (more would add energy at every
// bounce), density 0 to 1000 kg per square metre (the shipped bodies stay below 100).
constexpr float kMaxFriction = 10.f;
constexpr float kMaxRestitution = 1.f;
constexpr float kMaxDensity = 1000.f;
// How far from the world's origin a body may be placed, in metres (about 70 screens).
constexpr float kWorldLimitMeters = 1000.f;
// Thrower powers and hold times play can take: a power is an impulse (the shipped ones are 3
// to 6), and a hold longer than this keeps a level from ending.
constexpr float kMaxThrowPower = 50.f;
constexpr float kMaxThrowDelay = 10.f;

// Brings friction, restitution and density into their ranges. Returns what was changed, as a
// short text ("friction -1 made 0"), "" when nothing was.
std::string makeMaterialSafe(b2FixtureDef& def);

// "" when a dynamic body given these fixtures, in list order, keeps a positive and finite mass
// and rotational inertia after each one is added, as Box2D recomputes them each time (and
// when it turns dynamic); else why not. The inertia about the centre of mass is the difference
// of two large numbers when a body's outline is small against its distance from the body's
// origin: it must stay well clear of the rounding of single precision, or Box2D asserts.
std::string bodyMassProblem(const BodyDef& def);

// A place in pixels within the world's bounds.
bool inWorldBounds(float xPixels, float yPixels);

} // namespace noctelle
