/*
 * Compares a running level with the places its bodies held when it opened. The opening call stores
 * that baseline and takes the first sample itself; later frames only raise the running maxima, so
 * an element that moves back never lowers a result. Overlaps come from the contacts of the physics
 * world, read once a settling period is over. Opening a level renews the baseline alone, while
 * maxima, sets and frame count run on for the life of the object.
 */
#include "tools/LabProbe.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

namespace {
// The sample taken inside levelOpened is number 1, so contacts are first read at the 30th stepped
// frame after it.
const int kSettleFrames = 30;
}

std::string labElementName(GameScene& level, int index) {
    if (index < 0 || index >= static_cast<int>(level.Elements.size()) || !level.Elements[index]) return "";
    return level.Elements[index]->getGEPlistName() + " " + std::to_string(index);
}

void LabProbe::levelOpened(GameScene& level) {
    start_.clear();
    for (size_t i = 0; i < level.Elements.size(); ++i) {
        const b2Body* b = level.Elements[i] ? level.Elements[i]->getBody() : nullptr;
        if (b) start_[static_cast<int>(i)] = {b->GetPosition().x, b->GetPosition().y, b->GetAngle()};
    }
    frameStepped(level); // what the first frame on stage already shows counts too
}

void LabProbe::frameStepped(GameScene& level) {
    for (size_t i = 0; i < level.Elements.size(); ++i) {
        GameElement* e = level.Elements[i].get();
        if (!e) continue;
        const int index = static_cast<int>(i);
        if (e->getGEType() == GETypeProjectile) {
            // The set counts an apple once, however many frames its flag stays up. Skipping the
            // rest keeps flying apples out of the move and turn figures.
            if (e->getGEResetProjectile()) returned_.insert(index);
            continue;
        }
        if (e->getGEType() == GETypeNuisance && e->getGEStartCollisionEffects() &&
            hit_.insert(index).second) {
            if (still_.hitElement.empty()) still_.hitElement = labElementName(level, index);
            still_.hits = static_cast<int>(hit_.size());
        }
        const b2Body* b = e->getBody();
        auto s = start_.find(index);
        // A destroyed element is parked far away: its last move before that is what counted.
        if (!b || s == start_.end() || e->getGEIsDestroyed()) continue;
        const float move =
            std::hypot(b->GetPosition().x - s->second.x, b->GetPosition().y - s->second.y) * kPixelsPerMeter;
        // Box2D does not wrap body angles, so a full circle counts as about 6.28 rad, not 0.
        const float turn = std::fabs(b->GetAngle() - s->second.angle);
        if (move > still_.move) {
            still_.move = move;
            still_.moveElement = labElementName(level, index);
        }
        if (turn > still_.turn) {
            still_.turn = turn;
            still_.turnElement = labElementName(level, index);
        }
    }
    // Things placed on each other press in a little while they settle: what counts is an overlap
    // that is still there once they have.
    if (++frames_ <= kSettleFrames || !level.PhysicsWorld) return;
    for (b2Contact* c = level.PhysicsWorld->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled() || c->GetFixtureA()->IsSensor() ||
            c->GetFixtureB()->IsSensor())
            continue;
        b2Body* a = c->GetFixtureA()->GetBody();
        b2Body* b = c->GetFixtureB()->GetBody();
        if (!a->IsEnabled() || !b->IsEnabled()) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        float deepest = 0.f;
        // Separations are in metres and negative where shapes overlap, hence the change of sign.
        for (int p = 0; p < c->GetManifold()->pointCount; ++p)
            deepest = std::max(deepest, -m.separations[p] * kPixelsPerMeter);
        if (deepest <= still_.overlap) continue;
        auto* ea = reinterpret_cast<GameElement*>(a->GetUserData().pointer);
        auto* eb = reinterpret_cast<GameElement*>(b->GetUserData().pointer);
        // Tested before the maximum is raised, so a recorded depth is one between two elements
        // that can be named.
        if (!ea || !eb) continue;
        still_.overlap = deepest;
        still_.overlapElements =
            labElementName(level, ea->getTag()) + " / " + labElementName(level, eb->getTag());
    }
}

} // namespace noctelle
