// Level scene, the frame update: the apples' life (tracked, replaced, removed), the contact
// records settled into damage and accessory captures, scripted movements, the end of the level
// and the world step, in that order every frame; the playfield bounds and the end sequences.
#include <algorithm>
#include <cmath>

#include "content/GameConstants.h"
#include "core/Singleton.h"
#include "engine/Actions.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

constexpr float kMarkerHeight = 570.f;
// A level always ends: an apple still in play this long after its throw (bouncing for ever,
// held again and again) is taken out, and once play is over the end starts after this long
// even if something still moves.
constexpr float kMaxFlightSeconds = 30.f;
constexpr float kMaxEndWaitSeconds = 15.f;
// How many elements ahead the frame update asks for an element's body.
constexpr size_t kBodyAhead = 12;

bool finite(const eng::Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool isStill(const b2Body* b) {
    return b && b->GetLinearVelocity().x == 0.f && b->GetLinearVelocity().y == 0.f;
}

void moveOffScreen(eng::Node* n) {
    if (n) n->setPosition(kOffScreen);
}

} // namespace

// ---- bounds ------------------------------------------------------------------------------------

LevelEdges GameScene::levelEdges() const {
    // The camera moves the edges and the element layer together: less the layer's offset they
    // are where the level lies among the elements, however the view was panned. A level given
    // smaller than the view still fills the view.
    eng::Vec2 l = ElementLayer ? ElementLayer->getPosition() : eng::Vec2(0.f, 0.f);
    LevelEdges e;
    e.left = CameraBounds.left - l.x;
    e.bottom = CameraBounds.bottom - l.y;
    e.right = std::max(CameraBounds.right - l.x, e.left + (kDesignWidth - kHudStripWidth));
    e.top = std::max(CameraBounds.top - l.y, e.bottom + kDesignHeight);
    return e;
}

bool GameScene::isElemOnScreen(const eng::Vec2& p) const {
    eng::Vec2 l = ElementLayer ? ElementLayer->getPosition() : eng::Vec2(0.f, 0.f);
    float x = p.x + l.x, y = p.y + l.y;
    return x >= kHudStripWidth && x <= kDesignWidth && y >= 0.f && y <= kDesignHeight;
}

bool GameScene::isElemOutOfBounds(const eng::Vec2& p) const {
    const LevelEdges e = levelEdges();
    return p.x < e.left || p.x > e.right || p.y < e.bottom;
}

bool GameScene::isElemUnderMinLimit(const eng::Vec2& p) const {
    return p.y < levelEdges().bottom - kDesignHeight;
}

// ---- the update --------------------------------------------------------------------------------

void GameScene::update(float dt) {
    if (SimulationRunning) {
        if (LevelOver) TimerRunning = false;
        if (TimerRunning) ElapsedTime += dt;

        checkProjectilePos();
        checkNuisanceStatus();

        int liveApples = 0;
        ImpactElementsMoving = false;
        // The count is read again on every pass: an apple placed during the loop is visited too.
        // Elements stay in the array (and alive) for the whole level, so a plain pointer serves;
        // what every element needs each frame is read from its state record, and the element
        // itself only when there is something to do with it.
        for (size_t i = 0; i < Elements.size(); ++i) {
            GameElement* e = Elements[i].get();
            if (!e) continue;
            const std::vector<GameElementState*>& states = elementStates();
            GameElementState& st = *states[i];
            // The bodies lie apart in Box2D's memory and the world step has evicted most of
            // them: ask for the body of an element some places on (its position and velocity,
            // which a body may hold on two lines), and for both lines of the record of one
            // further (the damage is on the second), while this one is handled.
            if (i + kBodyAhead < states.size() && states[i + kBodyAhead])
                if (const b2Body* ahead = states[i + kBodyAhead]->body) {
                    __builtin_prefetch(&ahead->GetPosition());
                    __builtin_prefetch(&ahead->GetLinearVelocity());
                }
            if (i + 3 * kBodyAhead < states.size()) {
                const char* record = reinterpret_cast<const char*>(states[i + 3 * kBodyAhead]);
                __builtin_prefetch(record);
                __builtin_prefetch(record + 64);
            }
            int index = static_cast<int>(i);
            b2Body* body = st.body;
            eng::Vec2 p = sim::bodyPixels(body);
            bool apple = st.type == GETypeProjectile;

            if (st.isActivated) {
                if (st.destroyedOnNuisance) {
                    if (body && (std::fabs(body->GetLinearVelocity().x) > 0.01f ||
                                 std::fabs(body->GetLinearVelocity().y) > 0.01f))
                        ImpactElementsMoving = true;
                } else if (apple) {
                    ++liveApples;
                    updateProjectileCollisionStatus(e);
                    updateElementLifeTime(e, dt);
                    if (st.hasBeenShot) {
                        e->setGEFlightTime(e->getGEFlightTime() + dt);
                        if (e->getGEFlightTime() > kMaxFlightSeconds) destroyProjectileFail(index);
                    }
                    // Only a thrown apple can leave the level: the one waiting beside the owl
                    // stays put whatever the view shows.
                    if (st.hasBeenShot && isElemOutOfBounds(p)) destroyElem(index);
                }
                checkElementsDamages(st, index);
                if (st.resetProjectile) resetProjectile(e, index);
                if (apple) checkCollisionWithAccessories(e);
                if (st.startCollisionEffects) startCollisionEffects(e, index);
            }
            if (!st.isActivated && apple && st.isDestroyed && body && !sim::isParked(body)) sim::park(body);
            // A body the world could not keep finite plays no more.
            if (body && body->GetType() != b2_staticBody && !finite(p)) {
                destroyElem(index);
                sim::makeInert(body);
                sim::park(body);
                p = sim::bodyPixels(body);
            }
            if (apple) updateParticles(e);
            // What cannot move cannot fall out of the level.
            if (body && body->GetType() == b2_dynamicBody && isElemUnderMinLimit(p) && !sim::isParked(body)) {
                destroyElem(index);
                sim::park(body);
            }
        }

        bool moved = false;
        for (size_t i = 0; i < Elements.size(); ++i) {
            GameElement* e = Elements[i].get();
            if (!e) continue;
            const GameElementState& st = *elementStates()[i];
            if (st.goalPosReached) continue;
            if (!st.isActivated && st.type != GETypeNuisance) continue;
            updateElementPosition(e, dt);
            moved = true;
        }
        if (!moved && MobileSoundId != -1) {
            eng::SoundEngine::shared().stopEffect(static_cast<unsigned int>(MobileSoundId));
            MobileSoundId = -1;
        }

        if (LevelOver) EndWaitTime += dt;
        const bool waitedTooLong = LevelOver && EndWaitTime > kMaxEndWaitSeconds;
        if (LevelOver && ((!ImpactElementsMoving && !moved) || waitedTooLong)) {
            checkNuisanceStatus();
            if (waitedTooLong) EndReady = true;
            if (EndReady) {
                SimulationRunning = false;
                HudButtonsHidden = true;
                moveOffScreen(PauseButton.get());
                moveOffScreen(SoundOnButton.get());
                moveOffScreen(SoundOffButton.get());
                if (!tutorialEndsPlay()) startEndGame();
            }
        }

        if (liveApples == 0 && ShotsUsed == ProjectileCount) {
            if (LevelOver && !LevelWon) EndReady = true;
            LevelOver = true;
        }

        // Every pest is gone: the win goes to the store in this frame, while the end may still
        // wait seconds for debris and the last pest's fall (a kill meanwhile keeps it). No apple
        // can be thrown any more and the clock has stopped, so the stars and the bonus are final;
        // the end writes its records over these. An end that began in this frame wrote them.
        if (LevelWon && SimulationRunning && !WinSaved) saveWinAtOnce();
    }
    stepPhysics(dt);
}

void GameScene::checkProjectilePos() {
    GameElement* a = currentApple();
    if (!a || ProjectileReady) return;
    if (isStill(a->getBody()) && !a->isBusy()) {
        if (ShotsUsed != ProjectileCount) createNewProjectile();
        return;
    }
    if (!OffScreenMarker) return;
    eng::Vec2 p = sim::bodyPixels(a);
    // Above the top of the view, whatever the level's height and the camera's place.
    float ly = ElementLayer ? ElementLayer->getPositionY() : 0.f;
    if (p.y + ly > kDesignHeight) {
        OffScreenMarker->setPosition(p.x, kMarkerHeight - ly);
    } else if (OffScreenMarker->getPositionX() != kUnset || OffScreenMarker->getPositionY() != kUnset) {
        moveOffScreen(OffScreenMarker.get());
    }
}

void GameScene::checkNuisanceStatus() {
    int alive = 0;
    const std::vector<GameElementState*>& states = elementStates();
    for (int idx : NuisanceIndexes)
        if (elementAt(idx) && states[static_cast<size_t>(idx)]->isActivated) ++alive;
    if (alive == 0) {
        LevelOver = true;
        LevelWon = true;
        EndReady = false;
    }
    if (!LevelOver) return;
    // Only the end of play waits for a nuisance still playing its death: while play goes on,
    // the action manager is not asked about every dead one (a big level has hundreds) twice a
    // frame.
    for (int idx : NuisanceIndexes) {
        GameElement* n = elementAt(idx);
        if (n && !states[static_cast<size_t>(idx)]->isActivated && n->numberOfRunningActions() > 0) return;
    }
    EndReady = true;
}

void GameScene::updateProjectileCollisionStatus(GameElement* apple) {
    if (!apple || !apple->getGEIsActivated() || apple->getGECollisionWithPlayer()) return;
    eng::Vec2 p = sim::bodyPixels(apple);
    if (std::fabs(p.x - apple->getGEInitPosX()) > 35.f || std::fabs(p.y - apple->getGEInitPosY()) > 70.f)
        apple->setGECollisionWithPlayer(true);
}

void GameScene::updateElementLifeTime(GameElement* apple, float dt) {
    if (!apple || !apple->getGEIsActivated() || !apple->getGEHasBeenShot() || apple->isBusy()) return;
    const b2Body* b = apple->getBody();
    if (!b || std::fabs(b->GetLinearVelocity().x) >= 0.1f || std::fabs(b->GetLinearVelocity().y) >= 0.1f)
        return;
    // Never reset: every slow frame of the flight counts.
    apple->setGELifeTime(apple->getGELifeTime() + dt);
    if (apple->getGELifeTime() >= 2.f) destroyProjectileFail(apple->getTag());
}

void GameScene::destroyProjectileFail(int index) {
    GameElement* e = elementAt(index);
    if (!e || bodiesLocked("taking an apple out of play")) return;
    if (e->getGEIsActivated()) {
        if (e->getAnimationCount(AnimLose) > 0) {
            std::string name = e->getRandomAnimation(AnimLose);
            sim::playEffectOnce(ElementLayer.get(), e->getPosition(), 10, sim::cachedAnimation(name));
            playAnimSFX(name, e);
        }
        if (e->getGEType() == GETypeProjectile) tutorialAppleGone();
    }
    e->setGEIsActivated(false);
    e->setGEIsDestroyed(true);
    sim::makeInert(e->getBody());
    sim::park(e->getBody());
}

void GameScene::resetProjectile(GameElement* element, int index) {
    if (!element) return;
    showTempScore(-500, sim::bodyPixels(element), 0.f);
    destroyElem(index);
    element->setGEResetProjectile(false);
    if (element->getGEType() == GETypeProjectile) createNewProjectile();
}

void GameScene::deactivateAllProjectiles() {
    for (auto& e : Elements)
        if (e && e->getGEType() == GETypeProjectile && e->getGEIsActivated() && e->getGEHasBeenShot())
            e->setGEIsActivated(false);
}

// ---- the end -----------------------------------------------------------------------------------

void GameScene::startEndGame() {
    deactivateAllProjectiles();
    saveOutcomeOnce();
    moveOffScreen(LastShotArrow.get());
    moveOffScreen(LastShotGauge.get());
    float delay = 4.f;
    if (LevelWon) {
        runElementWinAnim(this, owl());
        delay = 1.3f;
    } else {
        runElementLoseAnim(this, owl());
    }
    scheduleOnce(
        "showResultsScene", [this](float) { showResultsScene(); }, delay);
}

} // namespace noctelle
