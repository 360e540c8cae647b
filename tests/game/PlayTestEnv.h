// Test set-up for playing a level: the level scene's test set-up with the small play asset tree
// of tests/fixtures/game/play (an owl, apples, a bug, a ground, editable throwers and a few
// levels), plus helpers that touch the scene the way a finger does and a shot that wins.
#pragma once
#include "LevelTestEnv.h"

#include <cmath>

#include "engine/Scene.h"
#include "engine/Touch.h"

namespace noctelle {

class PlayTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(playFixtures());
    }
    static std::string playFixtures() { return std::string(NOCTELLE_FIXTURES) + "/game/play"; }

    // One finger on the scene, through its own touch handlers.
    bool down(GameScene* s, const eng::Vec2& p) {
        touch_ = std::make_unique<eng::Touch>(0, p);
        return s->touchBegan(touch_.get());
    }
    void move(GameScene* s, const eng::Vec2& p) {
        touch_->moveTo(p);
        s->touchMoved(touch_.get());
    }
    void up(GameScene* s, const eng::Vec2& p) {
        touch_->moveTo(p);
        s->touchEnded(touch_.get());
    }
    void cancel(GameScene* s, const eng::Vec2& p) {
        touch_->moveTo(p);
        s->touchCancelled(touch_.get());
    }

    // The centre of the owl's touch zone, where the waiting apple rests (screen units).
    static eng::Vec2 zoneCentre(GameScene* s) {
        return s->ElementLayer->getPosition() + s->PlayerTouchZone->getPosition();
    }
    // Puts the waiting apple's body at a whole number of metres, so that distances from it are
    // exact in screen units. Returns its screen position.
    static eng::Vec2 placeApple(GameScene* s, float xMetres, float yMetres) {
        GameElement* apple = s->Elements[s->ProjectileIndex];
        apple->getBody()->SetTransform(b2Vec2(xMetres, yMetres), 0.f);
        return s->ElementLayer->getPosition() + eng::Vec2(xMetres, yMetres) * kPixelsPerMeter;
    }
    // Puts the scene on stage so that the Director's touch queue and step reach it.
    void runOnStage(GameScene* s) {
        eng::Scene* holder = eng::Scene::create();
        holder->addChild(s);
        eng::Director::instance().runWithScene(holder);
        eng::Director::instance().step(1.f / 60.f);
    }

    // Plays the shot that wins "win.xml" (its one bug, with the first of its two apples): a
    // finger on the waiting apple drawn 136 units away at 20 degrees, one frame a move, released;
    // then frames until the last pest is gone. The scene must be on stage. False when it was not
    // won within 10 s.
    bool winWithTheFirstApple(GameScene* s) {
        eng::Director& d = eng::Director::instance();
        if (!s->ProjectileReady) return false;
        const b2Vec2 at = s->Elements[s->ProjectileIndex]->getBody()->GetPosition();
        const eng::Vec2 from = s->ElementLayer->getPosition() + eng::Vec2(at.x, at.y) * kPixelsPerMeter;
        const float a = 20.f * 3.14159265f / 180.f;
        const eng::Vec2 to = from + eng::Vec2(std::cos(a), std::sin(a)) * 136.f;
        if (!down(s, from)) return false;
        d.step(1.f / 60.f);
        for (int i = 1; i <= 8; ++i) {
            move(s, from + (to - from) * (i / 8.f));
            d.step(1.f / 60.f);
        }
        up(s, to);
        for (int i = 0; i < 600 && !s->LevelWon; ++i)
            d.step(1.f / 60.f);
        return s->LevelWon;
    }

    std::unique_ptr<eng::Touch> touch_;
};

} // namespace noctelle
