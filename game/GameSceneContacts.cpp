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
    if (!element || !element->getGEIsActivated()) return;
    b2Body* body = element->getBody();

    float hp = element->getGEInitHitPoints();
    bool destroyed = hp != -1.f && element->getGECurrentDamagesPoints() >= hp;
    bool stopped = element->getGEType() == GETypeProjectile && body && body->GetLinearVelocity().x == 0.f &&
                   body->GetLinearVelocity().y == 0.f && !element->isBusy() && element->getGEHasBeenShot();
    bool vanish = element->isDestoyedOnImpact() && element->getGEDestroyElem();

    if (destroyed) {
        int points = element->getGEType() == GETypeNuisance ? kNuisancePoints : kElementPoints;
        showTempScore(points, sim::bodyPixels(element), 0.f);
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
