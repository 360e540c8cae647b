// A point-particle emitter (gravity mode): particles leave the emitter at a rate, live for a
// while, move, change size and colour, and die. Free particles stay where they were emitted
// while the emitter moves on (a trail); relative ones follow it. createSun() is a warm, glowing
// preset with additive blending. Randomness comes from the game's one seeded source.
#pragma once
#include <vector>

#include "engine/Node.h"
#include "engine/Ptr.h"
#include "engine/Texture.h"

namespace eng {

class ParticleSystem : public Node {
  public:
    static constexpr float kDurationInfinity = -1.f;
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    enum class PositionType { Free, Relative, Grouped };
    struct ColorF {
        float r = 1, g = 1, b = 1, a = 1;
    };

    static ParticleSystem* create(unsigned int totalParticles);
    // Endless, 350 particles, life 1 s (+-0.5), 350 per second, size 30 (+-10) kept to the end,
    // speed 20 (+-5) in every direction, orange fading to black, additive.
    static ParticleSystem* createSun();

    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setLife(float l) { life_ = l; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(unsigned int n);
    unsigned int getTotalParticles() const { return total_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    // kStartSizeEqualToEndSize keeps each particle's start size.
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    void setStartColor(const ColorF& c) { startColor_ = c; }
    void setStartColorVar(const ColorF& c) { startColorVar_ = c; }
    void setEndColor(const ColorF& c) { endColor_ = c; }
    void setEndColorVar(const ColorF& c) { endColorVar_ = c; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float v) { speedVar_ = v; }
    // Degrees, counter-clockwise from +x.
    void setAngle(float a) { angle_ = a; }
    void setAngleVar(float v) { angleVar_ = v; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setTexture(Texture* t) { texture_ = t; }
    Texture* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool on) { additive_ = on; }
    bool isBlendAdditive() const { return additive_; }
    // Removes the emitter from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

    // Stops emitting for good (the particles alive die out); resetSystem starts again.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    unsigned int getParticleCount() const { return unsigned(particles_.size()); }

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) override;
    std::string className() const override { return "ParticleSystem"; }

  protected:
    ParticleSystem();
    struct Particle {
        Vec2 pos; // Free: world position; otherwise emitter space
        Vec2 dir;
        ColorF color, deltaColor;
        float size = 0, deltaSize = 0;
        float timeToLive = 0;
    };
    void addParticle();

    std::vector<Particle> particles_;
    Ptr<Texture> texture_;
    unsigned int total_ = 0;
    float duration_ = kDurationInfinity, elapsed_ = 0, emitCounter_ = 0;
    float life_ = 1, lifeVar_ = 0, emissionRate_ = 0;
    float startSize_ = 10, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
    ColorF startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float speed_ = 0, speedVar_ = 0, angle_ = 90, angleVar_ = 0;
    Vec2 gravity_, posVar_;
    PositionType positionType_ = PositionType::Free;
    bool additive_ = false, active_ = true, autoRemove_ = false;
};

} // namespace eng
