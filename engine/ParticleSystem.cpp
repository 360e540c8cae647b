/*
 * Keeps one flat list of particles and turns it into quads. Each update first emits from the time
 * saved in emitCounter_, then ages and moves the whole list, new particles included, and may
 * finally take the emitter off its parent. addParticle settles all random values at birth and
 * stores colour and size as changes per second, so later steps only add. Life, speed, colour and
 * size settings therefore reach only particles born afterwards, while gravity acts on living ones
 * too.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/RenderQueue.h"

namespace eng {

namespace {
float rand11() {
    return random01() * 2.f - 1.f;
}
float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}

// A soft round dot drawn once: the engine's own particle picture, so no asset is needed.
Texture* glowTexture() {
    static Texture* t = nullptr;
    if (!t) {
        const int n = 32;
        std::vector<unsigned char> px(size_t(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = clamp01(1.f - d);
                // Squaring softens the edge: halfway out, alpha is 0.25 instead of 0.5. The pixels
                // stay white, so the particle's own colour sets the tint.
                a = a * a;
                unsigned char* p = &px[(size_t(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = (unsigned char)std::lround(a * 255.f);
            }
        t = Texture::createFromPixels(n, n, px.data());
        if (t) t->retain(); // kept for the life of the process
    }
    return t;
}
} // namespace

ParticleSystem::ParticleSystem() {
    texture_ = glowTexture();
}

// Updates are scheduled at once, but emissionRate_ starts at 0, so no particle appears until a
// rate is set.
ParticleSystem* ParticleSystem::create(unsigned int total) {
    auto* p = new ParticleSystem;
    p->setTotalParticles(total);
    p->scheduleUpdate();
    return autoreleased(p);
}

ParticleSystem* ParticleSystem::createSun() {
    ParticleSystem* p = create(350);
    p->duration_ = kDurationInfinity;
    p->gravity_ = Vec2(0, 0);
    p->speed_ = 20;
    p->speedVar_ = 5;
    p->angle_ = 90;
    p->angleVar_ = 360;
    p->posVar_ = Vec2(0, 0);
    p->life_ = 1;
    p->lifeVar_ = 0.5f;
    p->startSize_ = 30;
    p->startSizeVar_ = 10;
    p->endSize_ = kStartSizeEqualToEndSize;
    // The cap of 350 divided by the mean life of 1 second, so births roughly balance deaths near
    // the cap.
    p->emissionRate_ = 350.f / 1.f;
    p->startColor_ = ColorF{0.76f, 0.25f, 0.12f, 1.f};
    p->startColorVar_ = ColorF{0, 0, 0, 0};
    // Black adds no light under additive blending, so the particles fade out although alpha stays
    // at 1.
    p->endColor_ = ColorF{0, 0, 0, 1.f};
    p->endColorVar_ = ColorF{0, 0, 0, 0};
    p->additive_ = true;
    return p;
}

void ParticleSystem::setTotalParticles(unsigned int n) {
    total_ = n;
    if (particles_.size() > n) particles_.resize(n);
    particles_.reserve(n);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * rand11());
    Vec2 local(posVar_.x * rand11(), posVar_.y * rand11());
    // A Free particle is placed in world space at birth; its direction and gravity then apply
    // there, unturned by the emitter's rotation.
    p.pos = positionType_ == PositionType::Free ? convertToWorldSpace(local) : local;
    auto pick = [](const ColorF& c, const ColorF& v) {
        return ColorF{clamp01(c.r + v.r * rand11()), clamp01(c.g + v.g * rand11()),
                      clamp01(c.b + v.b * rand11()), clamp01(c.a + v.a * rand11())};
    };
    ColorF start = pick(startColor_, startColorVar_);
    ColorF end = pick(endColor_, endColorVar_);
    p.color = start;
    // A life of 0 would divide by zero below, so 1 is used; such a particle is removed in the same
    // update.
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.deltaColor = ColorF{(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                          (end.a - start.a) / ttl};
    p.size = std::max(0.f, startSize_ + startSizeVar_ * rand11());
    // Tested on the raw setting: treated as a size, -1 without variation would be clamped to 0 and
    // the particles would shrink away.
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endS = std::max(0.f, endSize_ + endSizeVar_ * rand11());
        p.deltaSize = (endS - p.size) / ttl;
    }
    float a = (angle_ + angleVar_ * rand11()) * 3.14159265f / 180.f;
    float s = speed_ + speedVar_ * rand11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * s;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float rate = 1.f / emissionRate_;
        // No time is saved while the list is full, so waiting does not build up a burst. At 350
        // per second and a dt of 1/60 s, five are born and about 0.0024 s carries over.
        if (particles_.size() < total_) emitCounter_ += dt;
        while (particles_.size() < total_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // Endless is stored as -1, which is below every elapsed time, so it has to be ruled out
        // first.
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            p.dir += gravity_ * dt;
            p.pos += p.dir * dt;
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.f, p.size + p.deltaSize * dt);
            ++i;
        } else {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this pass; the list's order is not kept.
            p = particles_.back();
            particles_.pop_back();
        }
    }
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) {
    if (particles_.empty()) return;
    AffineTransform toWorld = world;
    // Sizes follow the emitter's scale on screen.
    float scale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    float tw = texture_ ? float(texture_->width()) : 0.f, th = texture_ ? float(texture_->height()) : 0.f;
    for (const Particle& p : particles_) {
        Vec2 c = positionType_ == PositionType::Free ? p.pos : toWorld.apply(p.pos);
        // scale is the root of the determinant, so an emitter stretched 4 by 1 doubles the sizes;
        // the quads stay upright squares whatever its rotation.
        float h = p.size * 0.5f * scale;
        Quad q;
        q.texture = texture_.get();
        q.v[0].pos = Vec2(c.x - h, c.y - h);
        q.v[1].pos = Vec2(c.x + h, c.y - h);
        q.v[2].pos = Vec2(c.x + h, c.y + h);
        q.v[3].pos = Vec2(c.x - h, c.y + h);
        q.v[0].tex = Vec2(0, th);
        q.v[1].tex = Vec2(tw, th);
        q.v[2].tex = Vec2(tw, 0);
        q.v[3].tex = Vec2(0, 0);
        q.source = Rect(0, 0, tw, th);
        auto ch = [](float v, uint8_t k) { return uint8_t(std::lround(clamp01(v) * k)); };
        q.color = Color4B(ch(p.color.r, color.r), ch(p.color.g, color.g), ch(p.color.b, color.b),
                          ch(p.color.a, color.a));
        q.blend = additive_ ? BlendMode::Additive : BlendMode::Normal;
        queue.add(q);
    }
}

} // namespace eng
