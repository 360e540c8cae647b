// Level scene, accessories and triggers: throwers and warps that catch an apple and throw it on,
// the hit effects of an element, triggers that move a platform (with what stands on it) or show
// and hide an element, and the scripted movement that carries platforms.
#include <cmath>

#include "engine/Actions.h"
#include "engine/Random.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

// Catches of one apple by throwers and warps before it is taken out of play: a warp that sends
// an apple back into itself, or two that send it to each other, would hold the level for ever.
constexpr int kMaxCatches = 24;

// Counts a catch; false, with the apple removed as a failed throw, once it is one too many.
bool mayCatch(GameScene* scene, GameElement* apple) {
    apple->setGECatchCount(apple->getGECatchCount() + 1);
    if (apple->getGECatchCount() <= kMaxCatches) return true;
    apple->setGECollisionType(-1);
    scene->destroyProjectileFail(apple->getTag());
    return false;
}

// Stops the apple dead and takes it out of the world while an accessory holds it.
void holdApple(GameElement* apple, const b2Vec2& at) {
    apple->setBusyThrowing(true);
    if (b2Body* b = apple->getBody()) {
        b->SetLinearVelocity(b2Vec2(0.f, 0.f));
        b->SetAngularVelocity(0.f);
        b->SetLinearDamping(0.f);
        b->SetAngularDamping(0.f);
        b->SetTransform(at, 0.f);
        b->SetEnabled(false);
    }
    apple->setVisible(false);
}

b2Vec2 bodyPosition(const GameElement* e) {
    return (e && e->getBody()) ? e->getBody()->GetPosition() : b2Vec2(0.f, 0.f);
}

} // namespace

int GameScene::getElemWithLevelIndex(int levelIndex) const {
    int found = -1;
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i] && Elements[i]->getGELevelIndex() == levelIndex) found = static_cast<int>(i);
    return found;
}

bool GameScene::checkCollisionWithAccessories(GameElement* apple) {
    if (!apple || !apple->getGEIsActivated() || apple->isBusy()) return false;
    apple->setGELinearVelocityAtFirstContact(apple->getGEPreContactLinearVelocity());
    if (apple->getGECollisionType() == GETypeThrower) {
        playSFX(apple->getGEPlistName(), SoundKindCollision, false);
        startThrowEffect(apple);
        return true;
    }
    if (apple->getGECollisionType() == GETypeWarp) {
        startWarpEffect(apple);
        return true;
    }
    return false;
}

void GameScene::startThrowEffect(GameElement* apple) {
    if (!apple || apple->isBusy()) return;
    int ti = apple->getGECollisionIndex();
    GameElement* t = elementAt(ti);
    if (!t || t->projectileAlreadyUsedOnce(apple->getTag())) {
        apple->setGECollisionType(-1);
        return;
    }
    if (!mayCatch(this, apple)) return;
    t->addUsedProjectileIndex(apple->getTag());
    holdApple(apple, t->getGEThrowDatas().KeepPos ? bodyPosition(apple) : bodyPosition(t));
    runElementCollisionAnim(this, t);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(t->getGEThrowDatas().ThrowDelay),
         eng::CallFunc::createWithNodeAndObject(
             [this](eng::Node* s, eng::Ref* o) { throwElem(s, static_cast<GameElement*>(o)); }, apple)}));
}

void GameScene::startWarpEffect(GameElement* apple) {
    if (!apple || apple->isBusy()) return;
    int wi = apple->getGECollisionIndex();
    GameElement* w = elementAt(wi);
    if (!w || w->getGEOutputIndex() == -1) {
        apple->setGECollisionType(-1);
        return;
    }
    if (!mayCatch(this, apple)) return;
    holdApple(apple, bodyPosition(w));
    runElementCollisionAnim(this, w);
    int x = getElemWithLevelIndex(w->getGEOutputIndex());
    if (GameElement* exit = elementAt(x)) {
        // The exit element throws the apple out, with its own settings.
        apple->setGECollisionIndex(x);
        runElementCollisionAnim(this, exit);
    }
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(w->getGEThrowDatas().ThrowDelay),
         eng::CallFunc::createWithNodeAndObject(
             [this](eng::Node* s, eng::Ref* o) { throwElem(s, static_cast<GameElement*>(o)); }, apple)}));
}

void GameScene::throwElem(eng::Node*, GameElement* apple) {
    if (!apple) return;
    // Taken out of play while it was held: nothing is thrown.
    if (!apple->getGEIsActivated()) {
        apple->setBusyThrowing(false);
        apple->setGECollisionType(-1);
        return;
    }
    int si = apple->getGECollisionIndex();
    GameElement* s = elementAt(si);
    if (!s) {
        apple->setBusyThrowing(false);
        apple->setGECollisionType(-1);
        return;
    }
    const struct_throw& td = s->getGEThrowDatas();
    float speed = td.Power;
    float theta = td.ThrowAngle * kPi / 180.f + (s->getBody() ? s->getBody()->GetAngle() : 0.f);
    b2Vec2 v = apple->getGELinearVelocityAtFirstContact();
    if (td.KeepAngle != td.KeepPower) {
        if (td.KeepAngle) theta = (v.x == 0.f && v.y == 0.f) ? kPi / 2.f : std::atan2(v.y, v.x);
        if (td.KeepPower) speed = v.Length();
    }

    apple->setVisible(true);
    if (b2Body* b = apple->getBody()) {
        b->SetEnabled(true);
        b->SetLinearVelocity(b2Vec2(0.f, 0.f));
        b->SetAngularVelocity(0.f);
        b->SetLinearDamping(0.f);
        b->SetAngularDamping(0.f);
        b->SetTransform(td.KeepPos ? b->GetPosition() : bodyPosition(s), 0.f);
        if (b->GetType() == b2_dynamicBody)
            applyImpulse(apple, b2Vec2(speed * std::cos(theta), speed * std::sin(theta)));
    }

    // The apple stays busy one more frame, so that the accessory it leaves cannot brake or
    // catch it again at once.
    ThrowPairs.emplace_back(apple, s);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.f),
         eng::CallFunc::createWithNodeAndObject(
             [this](eng::Node* n, eng::Ref* o) { endThrowElem(n, static_cast<GameElement*>(o)); }, apple)}));
    apple->setGECollisionType(-1);
}

void GameScene::endThrowElem(eng::Node*, GameElement* apple) {
    if (!apple) return;
    apple->setBusyThrowing(false);
    for (auto it = ThrowPairs.begin(); it != ThrowPairs.end(); ++it) {
        if (it->first.get() == apple) {
            ThrowPairs.erase(it);
            break;
        }
    }
}

void GameScene::startCollisionEffects(GameElement* element, int) {
    if (!element || !element->getGEIsActivated()) return;
    eng::SoundEngine& sound = eng::SoundEngine::shared();
    if (CollisionSoundId != -1) sound.stopEffect(static_cast<unsigned int>(CollisionSoundId));
    CollisionSoundId = -1;
    int t = element->getGEType();
    if (t != GETypeTrigger && t != GETypeWarp) runElementCollisionAnim(this, element);
    if (!element->isBusy()) {
        // One of five knocks, at random; a pile settling plays many a frame.
        static const std::string kKnocks[] = {"SFX/InGame/noc_snd_toc_1.m4a", "SFX/InGame/noc_snd_toc_2.m4a",
                                              "SFX/InGame/noc_snd_toc_3.m4a", "SFX/InGame/noc_snd_toc_4.m4a",
                                              "SFX/InGame/noc_snd_toc_5.m4a"};
        CollisionSoundId = static_cast<int>(sound.playEffect(kKnocks[eng::random32() % 5], false));
    }
    element->setGEStartCollisionEffects(false);
    if (t == GETypeTrigger) startTriggerEffect(element);
}

void GameScene::startTriggerEffect(GameElement* trigger) {
    if (!trigger) return;
    int k = trigger->getGECollisionIndex();
    GameElement* m = elementAt(getElemWithLevelIndex(trigger->getGEOutputIndex()));
    if (!m) return;

    if (m->getGEType() == GETypeMobile) {
        // A platform on its way ignores the trigger; the same apple may fire it later.
        if (!m->getGEGoalPosReached()) return;
        if (trigger->projectileAlreadyUsedOnce(k)) return;
        trigger->addUsedProjectileIndex(k);
        runElementCollisionAnim(this, trigger);

        eng::Vec2 target;
        float angle;
        if (m->getGEIsAtInitialPos()) {
            target = eng::Vec2(m->getGEInitPosX2(), m->getGEInitPosY2());
            angle = m->getGEInitAngle2();
            m->setGEIsAtInitialPos(false);
        } else {
            target = eng::Vec2(m->getGEInitPosX(), m->getGEInitPosY());
            angle = m->getGEInitAngle();
            m->setGEIsAtInitialPos(true);
        }
        m->runActionMoveTo(target, m->getGEMoveDelay(), angle);

        // What stands on the platform travels with it by the same whole-pixel offset.
        eng::Vec2 from = sim::bodyPixels(m);
        float dx = std::trunc(target.x - from.x);
        float dy = std::trunc(target.y - from.y);
        for (size_t i = 0; i < Elements.size(); ++i) {
            GameElement* c = Elements[i].get();
            if (!c || c == m || !c->getGEIsActivated() || !c->isSensitiveToMobile()) continue;
            if (!checkOverlap(m, c)) continue;
            eng::Vec2 cp = sim::bodyPixels(c);
            c->runActionMoveTo(eng::Vec2(cp.x + dx, cp.y + dy), m->getGEMoveDelay(),
                               c->getBody() ? c->getBody()->GetAngle() : 0.f);
        }

        eng::SoundEngine& sound = eng::SoundEngine::shared();
        if (MobileSoundId != -1) sound.stopEffect(static_cast<unsigned int>(MobileSoundId));
        MobileSoundId = static_cast<int>(sound.playEffect("SFX/InGame/sfx_ascenseur.m4a", true));
        return;
    }

    if (trigger->projectileAlreadyUsedOnce(k)) return;
    trigger->addUsedProjectileIndex(k);
    runElementCollisionAnim(this, trigger);
    makeVisible(m, !m->getGEVisible());
}

void GameScene::updateElementPosition(GameElement* element, float dt) {
    if (!element || !element->getBody()) return;
    // A destroyed element is parked far from its goal and plays no more; moving it back would
    // hold the end of the level until it got there.
    if (element->getGEIsDestroyed()) {
        element->setGEGoalPosReached(true);
        return;
    }
    b2Body* b = element->getBody();
    eng::Vec2 g = element->getGEGoalPos();
    float goalAngle = element->getGEGoalAngle();
    float x = b->GetPosition().x * kPixelsPerMeter;
    float y = b->GetPosition().y * kPixelsPerMeter;
    float a = b->GetAngle();

    float sx = 0.f;
    if (x != g.x) {
        sx = element->getGEMoveSpeedX() * dt * 60.f;
        x += sx;
    }
    if ((sx > 0.f && x > g.x) || (sx < 0.f && x < g.x)) x = g.x;

    float sy = 0.f;
    if (y != g.y) {
        sy = element->getGEMoveSpeedY() * dt * 60.f;
        y += sy;
    }
    if ((sy > 0.f && y > g.y) || (sy < 0.f && y < g.y)) y = g.y;

    if (goalAngle != kUnset) {
        float sa = 0.f;
        if (a != goalAngle) {
            sa = element->getGERotateSpeed() * dt * 60.f;
            a += sa;
        }
        if ((sa > 0.f && a > goalAngle) || (sa < 0.f && a < goalAngle)) a = goalAngle;
    }

    if (std::fabs(x - g.x) < 0.001f) x = g.x;
    if (std::fabs(y - g.y) < 0.001f) y = g.y;
    if (std::fabs(a - goalAngle) < 0.001f) a = goalAngle;

    b->SetTransform(b2Vec2(x / kPixelsPerMeter, y / kPixelsPerMeter), a);
    // An axis with no speed is done: a rider knocked aside on it would otherwise wait for ever
    // a few pixels from its goal, and with it the end of the level.
    const bool xDone = x == g.x || element->getGEMoveSpeedX() == 0.f;
    const bool yDone = y == g.y || element->getGEMoveSpeedY() == 0.f;
    const bool aDone = goalAngle == kUnset || a == goalAngle || element->getGERotateSpeed() == 0.f;
    if (xDone && yDone && aDone) element->setGEGoalPosReached(true);
}

bool GameScene::checkOverlap(GameElement* a, GameElement* b) const {
    if (!a || !b || !a->getGEIsActivated() || !b->getGEIsActivated()) return false;
    const b2Body* ba = a->getBody();
    const b2Body* bb = b->getBody();
    if (!ba || !bb) return false;
    for (const b2Fixture* fa = ba->GetFixtureList(); fa; fa = fa->GetNext()) {
        for (const b2Fixture* fb = bb->GetFixtureList(); fb; fb = fb->GetNext()) {
            const b2Shape* sa = fa->GetShape();
            const b2Shape* sb = fb->GetShape();
            for (int32 ia = 0; ia < sa->GetChildCount(); ++ia)
                for (int32 ib = 0; ib < sb->GetChildCount(); ++ib)
                    if (b2TestOverlap(sa, ia, sb, ib, ba->GetTransform(), bb->GetTransform())) return true;
        }
    }
    return false;
}

} // namespace noctelle
