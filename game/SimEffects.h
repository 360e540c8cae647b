// Small helpers shared by the level scene's simulation sources (contacts, frame update,
// accessories, animations): the blank sprite that carries one-shot effects, body position in
// element-layer pixels, parking a finished body. Internal to game/.
#pragma once
#include <box2d/box2d.h>

#include <string>

#include "engine/Actions.h"
#include "engine/AnimationCache.h"
#include "engine/Sprite.h"
#include "engine/Vec2.h"
#include "game/GameElement.h"
#include "game/LevelNodes.h"

namespace noctelle {
namespace sim {

// Where finished bodies are kept, in metres.
constexpr float kParkedMeters = -200.f;

// The blank one-pixel sprite (an empty sprite when the picture is missing).
inline eng::Sprite* blankSprite() {
    return levelSprite(kBlankPicture);
}

// Cached animation by name, nullptr when unknown or empty.
inline eng::Animation* cachedAnimation(const std::string& name) {
    if (name.empty()) return nullptr;
    eng::Animation* a = eng::AnimationCache::instance().animationByName(name);
    return (a && !a->frames().empty()) ? a : nullptr;
}

// Where an element stands, in element-layer pixels: its body when it has one, else its node.
inline eng::Vec2 elementPixels(const GameElement* e) {
    if (const b2Body* b = e->getBody())
        return eng::Vec2(b->GetPosition().x, b->GetPosition().y) * kPixelsPerMeter;
    return e->getPosition();
}

// Body position in element-layer pixels ((0, 0) without a body).
inline eng::Vec2 bodyPixels(const b2Body* b) {
    if (!b) return eng::Vec2(0.f, 0.f);
    return eng::Vec2(b->GetPosition().x * kPixelsPerMeter, b->GetPosition().y * kPixelsPerMeter);
}
inline eng::Vec2 bodyPixels(const GameElement* e) {
    return bodyPixels(e ? e->getBody() : nullptr);
}

inline bool isParked(const b2Body* b) {
    return b && b->GetPosition().x == kParkedMeters;
}

inline void park(b2Body* b) {
    if (b) b->SetTransform(b2Vec2(kParkedMeters, kParkedMeters), 0.f);
}

// Every fixture a sensor, no motion, static and out of the world's contacts.
inline void makeInert(b2Body* b) {
    if (!b) return;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        f->SetSensor(true);
    b->SetLinearVelocity(b2Vec2(0.f, 0.f));
    b->SetAngularVelocity(0.f);
    b->SetType(b2_staticBody);
    b->SetEnabled(false);
}

// Plays an animation once on a fresh blank sprite at p in `layer`, removing the sprite when
// the animation's time is up. Returns the sprite.
inline eng::Sprite* playEffectOnce(eng::Node* layer, const eng::Vec2& p, int z, eng::Animation* anim) {
    if (!layer) return nullptr;
    eng::Sprite* s = blankSprite();
    s->setPosition(p);
    layer->addChild(s, z);
    float duration = 0.f;
    if (anim) {
        s->runAction(eng::Animate::create(anim));
        duration = anim->duration();
    }
    s->runAction(eng::Sequence::create({eng::DelayTime::create(duration), eng::RemoveSelf::create()}));
    return s;
}

} // namespace sim
} // namespace noctelle
