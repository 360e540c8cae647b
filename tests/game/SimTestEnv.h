// Test set-up for the level simulation: the small physics levels of tests/fixtures/game/sim as
// resource root (elements with real shapes, animation sheets, element sounds), recording sound
// engine and host bridge, a fresh Singleton in normal play, the level scene on stage, exact
// 1/60 s frames and a throw that sets the apple moving the way a shot leaves it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/GB2ShapeCache.h"
#include "content/WorldTable.h"
#include "core/Singleton.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "tests/support/GameSandbox.h"

namespace noctelle {

constexpr float kFrame = 1.f / 60.f;

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::instance().reset();
        ASSERT_NO_FATAL_FAILURE(sandbox_.open("sim", std::string(NOCTELLE_FIXTURES) + "/game/sim"));
        dir = sandbox_.dir + "/";
        sound = sandbox_.sound;
        host = sandbox_.host;
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
        eng::seedRandom(7);
        state()->setGameMode(GameModeNormal);
    }
    void TearDown() override {
        scene_.reset();
        eng::Director::instance().reset();
        sandbox_.close();
        GB2ShapeCache::sharedGB2ShapeCache()->reset();
    }

    static Singleton* state() { return Singleton::getInstance(); }

    // Builds the level scene and hands it to the director; it goes on stage, and plays its first
    // frame, at the next step.
    GameScene* open(const std::string& level) {
        state()->setLevelXML(level);
        scene_ = GameScene::create();
        if (!scene_) return nullptr;
        eng::Scene* s = eng::Scene::create();
        s->addChild(scene_.get());
        eng::Director::instance().runWithScene(s);
        return scene_.get();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(kFrame);
    }
    // Steps until `done` holds, at most `limit` frames; the number of frames run.
    template <class F> static int framesUntil(F done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            eng::Director::instance().step(kFrame);
            if (done()) return i;
        }
        return -1;
    }

    GameElement* element(int i) const { return scene_->Elements.at(static_cast<size_t>(i)).get(); }
    // The first element of that type.
    GameElement* first(int type) const {
        for (auto& e : scene_->Elements)
            if (e->getGEType() == type) return e.get();
        return nullptr;
    }
    GameElement* apple() const {
        return scene_->ProjectileIndex >= 0 ? element(scene_->ProjectileIndex) : nullptr;
    }
    static b2Vec2 velocity(const GameElement* e) { return e->getBody()->GetLinearVelocity(); }
    static b2Vec2 pixels(const GameElement* e) {
        b2Vec2 p = e->getBody()->GetPosition();
        return b2Vec2(p.x * kPixelsPerMeter, p.y * kPixelsPerMeter);
    }

    // The waiting apple leaves with velocity v (m/s), as the shot leaves it: a dynamic body,
    // counted as used, the play clock running.
    GameElement* throwApple(const b2Vec2& v) {
        GameElement* a = apple();
        if (!a || !scene_->ProjectileReady) return nullptr;
        a->getBody()->SetType(b2_dynamicBody);
        a->getBody()->SetLinearVelocity(v);
        a->setGEHasBeenShot(true);
        scene_->ShotsUsed += 1;
        scene_->ProjectileReady = false;
        scene_->TimerRunning = true;
        return a;
    }
    // The same from another place (pixels).
    GameElement* throwAppleFrom(const b2Vec2& at, const b2Vec2& v) {
        GameElement* a = apple();
        if (!a) return nullptr;
        a->getBody()->SetTransform(b2Vec2(at.x / kPixelsPerMeter, at.y / kPixelsPerMeter), 0.f);
        return throwApple(v);
    }

    // Effects played whose file ends with `suffix`.
    int played(const std::string& suffix) const {
        int n = 0;
        for (const std::string& f : sound->files("playEffect"))
            if (f.size() >= suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }

    std::string dir;
    eng::RecordingSoundEngine* sound = nullptr;
    RecordingHostBridge* host = nullptr;
    eng::Ptr<GameScene> scene_;

  private:
    GameSandbox sandbox_;
};

} // namespace noctelle
