#include "content/BodySafety.h"

#include <cmath>
#include <cstdio>

#include "content/GB2ShapeCache.h"
#include "content/GameConstants.h"

namespace noctelle {

namespace {

// Below these a body is a mote that any contact would spin or fling without bound.
constexpr double kMinMass = 1e-6;     // kg
constexpr double kMinInertia = 1e-12; // kg m^2, about the centre of mass
// The inertia about the centre of mass must keep this share of the inertia about the body's
// origin: single precision then cannot round it to zero or below.
constexpr double kMinInertiaShare = 1e-5;

std::string number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Brings `v` into [lo, hi] (0 when it is not a number); adds to `note` when it changes.
float clampNoted(float v, float lo, float hi, const char* what, std::string& note) {
    float out = v;
    if (!std::isfinite(v)) out = v > 0.f ? hi : lo;
    if (std::isnan(v)) out = lo;
    if (out < lo) out = lo;
    if (out > hi) out = hi;
    if (out != v) {
        if (!note.empty()) note += ", ";
        note += std::string(what) + " " + number(v) + " made " + number(out);
    }
    return out;
}

} // namespace

std::string makeMaterialSafe(b2FixtureDef& def) {
    std::string note;
    def.friction = clampNoted(def.friction, 0.f, kMaxFriction, "friction", note);
    def.restitution = clampNoted(def.restitution, 0.f, kMaxRestitution, "restitution", note);
    def.density = clampNoted(def.density, 0.f, kMaxDensity, "density", note);
    return note;
}

std::string bodyMassProblem(const BodyDef& def) {
    double mass = 0, cx = 0, cy = 0, inertia = 0;
    int n = 0;
    for (const FixtureDef* f = def.fixtures.get(); f; f = f->next.get()) {
        ++n;
        const float density = f->fixture.density;
        if (!f->shape || density == 0.f) continue;
        b2MassData md;
        f->shape->ComputeMass(&md, density);
        if (!std::isfinite(md.mass) || !std::isfinite(md.I) || !std::isfinite(md.center.x) ||
            !std::isfinite(md.center.y))
            return "fixture " + std::to_string(n) + " has no finite mass";
        mass += md.mass;
        cx += static_cast<double>(md.mass) * md.center.x;
        cy += static_cast<double>(md.mass) * md.center.y;
        inertia += md.I;
        // Box2D recomputes the whole body after each fixture: every step on the way counts.
        if (!(mass > 0)) continue;
        if (mass < kMinMass)
            return "mass " + number(mass) + " kg after fixture " + std::to_string(n) + " is too small";
        const double x = cx / mass, y = cy / mass;
        const double centred = inertia - mass * (x * x + y * y);
        if (!(centred >= kMinInertia) || !(centred >= kMinInertiaShare * inertia) ||
            !std::isfinite(centred) || centred > 1e30)
            return "after fixture " + std::to_string(n) + " its rotational inertia (" + number(centred) +
                   " kg m2 about its centre of mass, " + number(std::hypot(x, y)) +
                   " m from the body's origin) cannot be kept positive";
    }
    return "";
}

bool inWorldBounds(float xPixels, float yPixels) {
    const float limit = kWorldLimitMeters * kPixelsPerMeter;
    return std::isfinite(xPixels) && std::isfinite(yPixels) && std::fabs(xPixels) <= limit &&
           std::fabs(yPixels) <= limit;
}

} // namespace noctelle
