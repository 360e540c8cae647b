// Level scene, contacts and damage: what the frame update does with the contact listener's
// records (points and destruction), and how an element is taken out of play.
#include "core/Singleton.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {
constexpr int kNuisancePoints = 10000;
constexpr int kElementPoints = 500;
} // namespace

void GameScene::checkElementsDamages(GameElement* element, int index) {
    if (element) checkElementsDamages(*element->state(), index);
}

void GameScene::checkElementsDamages(GameElementState& state, int index) {
    if (!state.isActivated) return;
    const b2Body* body = state.body;

    float hp = state.initHitPoints;
    bool destroyed = hp != -1.f && state.currentDamagesPoints >= hp;
    bool stopped = state.type == GETypeProjectile && body && body->GetLinearVelocity().x == 0.f &&
                   body->GetLinearVelocity().y == 0.f && !state.element->isBusy() && state.hasBeenShot;
    bool vanish = state.destroyedOnImpact() && state.destroyElem;

    if (destroyed) {
        int points = state.type == GETypeNuisance ? kNuisancePoints : kElementPoints;
        showTempScore(points, sim::bodyPixels(body), 0.f);
        destroyElem(index);
    } else if (stopped || vanish) {
        destroyElem(index);
    }
}

void GameScene::destroyElem(int index) {
    GameElement* e = elementAt(index);
    if (!e || !e->getGEIsActivated() || bodiesLocked("taking an element out of play")) return;

    if (e->getGEType() == GETypeProjectile || e->isDestoyedOnImpact()) {
        eng::Vec2 p = sim::bodyPixels(e);
        if (isElemOnScreen(p)) {
            sim::playEffectOnce(ElementLayer.get(), p, 10, sim::cachedAnimation("AppleExplosionAnim"));
            playAnimSFX("Pomme_explosion", e);
        }
        if (e->getGEType() == GETypeProjectile) tutorialAppleGone();
    }

    e->setGEIsActivated(false);
    e->setGEIsDestroyed(true);
    sim::makeInert(e->getBody());
    // The waiting apple gone before its throw costs no apple: the next frame places another
    // instead of leaving the owl to aim at a dead one.
    if (index == ProjectileIndex && ProjectileReady) ProjectileReady = false;

    if (e->getGEType() == GETypeNuisance) {
        tutorialNuisanceDestroyed();
        // The body stays where the nuisance died; its picture fades out on its own.
        runElementLoseAnim(this, e);
    } else {
        sim::park(e->getBody());
    }
}

} // namespace noctelle
