// Aiming and throwing: what a touch does (aim, edit a thrower, or drag the view), the aiming
// arrow with its dead zone and cap, the power gauge, the owl's three-piece aiming pose, and the
// throw itself with its impulse, apple counter and launch sound.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameTypes.h"
#include "core/Singleton.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/SoundEngine.h"
#include "engine/Touch.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"
#include "platform/AnalyticsInterface.h"

namespace noctelle {

namespace {

// A drag shorter than this aims nothing; a release at this distance or closer throws nothing.
const float kDeadZone = 66.f;
// How far the throwing foot may swing from its place under the owl's body.
const float kFootReach = 14.f;
// Longest drag that still adds power.
const float kLongestDrag = 346.f;
// How long a level's help panel stays up whatever the touches once the scene is on stage.
const double kSettleTime = 0.3;
// Gauge length at full power, and its width on screen.
const float kGaugeLength = 138.f;
const float kGaugeWidth = 132.f;
const float kGaugeHeight = 25.f;

} // namespace

// ---- touches ----------------------------------------------------------------------------------

bool GameScene::touchBegan(eng::Touch* touch) {
    if (PauseShown || !TouchAllowed || AimingInProgress || LevelOver || PlayerIndex == -1 ||
        TutorialBlocksTouch)
        return false;
    const eng::Vec2 p = touch->getLocation();
    // The level's help panel stays through the scene's first moments: a touch then is the
    // second tap of a double tap on the screen before, not a player who has read it.
    if (LevelTutorial != 0 && eng::Director::instance().elapsedTime() - OnStageSince >= kSettleTime)
        hideLevelTuto();
    hideElementParams();

    LastTouch = p;
    TouchActive = true;
    SelectedElementIndex = -1;
    checkElemSelected();

    if (ShotsUsed < ProjectileCount && TouchMode != TouchModeEditing && PlayerTouchZone &&
        PlayerTouchZone->boundingBox().containsPoint(p - ElementLayer->getPosition())) {
        createNewProjectile();
        if (currentApple()) {
            AimingInProgress = true;
            TouchMode = TouchModeAiming;
            showAimingPlayer();
            showPowerGauge();
            tutorialAimStarted();
        }
    }

    switch (TouchMode) {
    case TouchModeEditing:
        showElementParams();
        break;
    case TouchModeAiming:
        showAimingArrow();
        break;
    case TouchModeNone:
        TouchMode = TouchModeCamera;
        break;
    default:
        break;
    }
    return true;
}

void GameScene::touchMoved(eng::Touch* touch) {
    if (!TouchAllowed) {
        touchEnded(touch);
        return;
    }
    const eng::Vec2 p = touch->getLocation();
    switch (TouchMode) {
    case TouchModeCamera:
        updateCameraPos(p.x - LastTouch.x, p.y - LastTouch.y);
        LastTouch = p;
        break;
    case TouchModeAiming:
        updateAimingArrow(p);
        updatePowerGauge();
        break;
    case TouchModeEditing:
        if (GameElement* selected = elementAt(SelectedElementIndex)) {
            const struct_throw& t = selected->getGEThrowDatas();
            const eng::Vec2 local = p - ElementLayer->getPosition();
            if (t.EditAngle) changeElementAngle(local);
            if (t.EditPower) changeElementPower(local);
        }
        break;
    default:
        break;
    }
}

// Ends the gesture; a cancelled aim never throws.
static void endGesture(GameScene* s, bool mayThrow) {
    if (!s->TouchActive) return;
    if (s->TouchMode == TouchModeEditing) {
        s->updateElementParamsButtons();
        s->hideElementParams();
    } else if (s->TouchMode == TouchModeAiming) {
        // Once play is over (or behind the pause overlay) a release throws nothing: an apple
        // thrown then would count against a result already decided.
        if (s->LevelOver || s->PauseShown) mayThrow = false;
        if (mayThrow && s->AimDistance > kDeadZone) {
            s->shootProjectile();
        } else {
            // Nothing was thrown: the faint copy keeps showing the last real throw.
            if (!mayThrow) {
                s->AimDistance = 0.f;
                s->AimAngle = 0.f;
            }
            if (GameElement* owl = s->owl()) s->runElementWaitAnim(owl, owl);
            s->hideAimingPlayer();
        }
        s->hideAimingArrow();
        s->hidePowerGauge();
    }
    s->AimingInProgress = false;
    s->TouchActive = false;
    s->TouchMode = TouchModeNone;
}

void GameScene::touchEnded(eng::Touch*) {
    endGesture(this, true);
}

void GameScene::touchCancelled(eng::Touch*) {
    endGesture(this, false);
}

// ---- the aiming arrow -------------------------------------------------------------------------

void GameScene::showAimingArrow() {
    GameElement* apple = currentApple();
    if (!apple) return;
    AimingArrow->setPosition(sim::elementPixels(apple));
    AimingArrow->setVisible(false);
    OffScreenMarker->setPosition(kOffScreen);
    AimDistance = 0.f;
    AimAngle = 0.f;
    AimRawDistanceX = 0.f;
    AimRawDistanceY = 0.f;
    eng::SoundEngine::shared().playEffect("SFX/InGame/noc_snd_noctelle_arm.m4a", false);
    PlayerBody->setRotation(0.f);
    // The faint copies of the last throw wait where the new one starts (they stay invisible
    // until a first throw has been recorded by hideAimingArrow).
    LastShotArrow->setPosition(AimingArrow->getPosition());
    LastShotGauge->setPosition(PowerGauge->getPosition());
}

void GameScene::hideAimingArrow() {
    if (AimDistance > kDeadZone) {
        LastShotArrow->setRotation(AimingArrow->getRotation());
        LastShotArrow->setOpacity(102);
        LastShotGauge->setRotation(PowerGauge->getRotation());
        LastShotGauge->setTextureRect(PowerGauge->getTextureRect());
        LastShotGauge->setColor(PowerGauge->getColor());
    }
    AimingArrow->setPosition(kOffScreen);
    LastShotArrow->setPosition(kOffScreen);
    LastShotGauge->setPosition(kOffScreen);
}

void GameScene::updateAimingArrow(const eng::Vec2& point) {
    GameElement* waiting = currentApple();
    if (!waiting) return;
    const eng::Vec2 apple = ElementLayer->getPosition() + sim::elementPixels(waiting);
    const float dx = apple.x - point.x;
    const float dy = apple.y - point.y;
    AimRawDistanceX = dx;
    AimRawDistanceY = dy;

    // The direction from the apple towards the finger.
    float theta = kPi;
    if (dx != 0.f || dy != 0.f) {
        theta = std::atan(dy / dx);
        if (dx < 0.f) theta += kPi;
        theta += kPi;
    }
    const float deg = getRealAngle(theta);
    const bool above = point.y > apple.y;

    // Only the owl's side of the sky can be aimed at.
    bool invalid = false;
    if (ProjectileRight) {
        invalid = deg > 180.f && deg < 270.f;
        if (deg > 90.f) theta = above ? kPi / 2.f : 0.f;
    } else {
        invalid = deg > 270.f;
        if (deg > 180.f)
            theta = above ? kPi / 2.f : kPi;
        else if (deg < 90.f)
            theta = kPi / 2.f;
    }

    AimingArrow->setRotation(-theta * kRadToDeg);
    AimAngle = theta;

    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < kDeadZone || invalid) {
        AimAngle = 0.f;
        AimDistance = 0.f;
    } else {
        AimDistance = std::min(d, kLongestDrag);
    }

    if (AimDistance >= kDeadZone) {
        AimingArrow->setVisible(true);
        tutorialAimMoved();
    } else {
        AimingArrow->setVisible(false);
    }
    updateAimingPlayer(dx);
}

// ---- the power gauge --------------------------------------------------------------------------

void GameScene::showPowerGauge() {
    if (GameElement* apple = currentApple()) PowerGauge->setPosition(sim::elementPixels(apple));
    PowerGauge->setColor(PowerColours[0]);
    PowerGauge->setTextureRect(eng::Rect(0.f, 0.f, 0.f, kGaugeHeight));
}

void GameScene::hidePowerGauge() {
    PowerGauge->setPosition(kOffScreen);
}

void GameScene::updatePowerGauge() {
    const float a = std::max(AimDistance - kDeadZone, 0.f);
    float length = 0.f;
    int step = 0;
    if (a > 0.f) {
        length = a * GaugeScale + GaugeOffset;
        for (int s = 0; s < 10; ++s) {
            if (length <= (s + 1) * 0.1f * kGaugeLength) {
                step = s;
                break;
            }
        }
    }
    PowerGauge->setColor(PowerColours[step]);
    PowerGauge->setTextureRect(eng::Rect(0.f, 0.f, length * kGaugeWidth / kGaugeLength, kGaugeHeight));
    PowerGauge->setRotation(AimingArrow->getRotation());
}

// ---- the owl's aiming pose --------------------------------------------------------------------

void GameScene::showAimingPlayer() {
    GameElement* player = owl();
    if (!player) return;
    const eng::Vec2 p = sim::elementPixels(player);
    player->setVisible(false);
    PlayerBody->setVisible(true);
    PlayerBody->setRotation(0.f);
    if (ProjectileRight) {
        PlayerBody->setScaleX(1.f);
        PlayerBody->setPosition(eng::Vec2(p.x + 5.f, p.y));
        PlayerFixedFoot->setPositionX(PlayerBody->getPositionX() + 12.f);
    } else {
        PlayerBody->setScaleX(-1.f);
        PlayerBody->setPosition(eng::Vec2(p.x - 25.f, p.y));
        PlayerFixedFoot->setPositionX(PlayerBody->getPositionX() - 12.f);
    }
    PlayerFixedFoot->setPositionY(PlayerBody->getPositionY() - 44.f);
    PlayerFixedFoot->setVisible(true);
    PlayerThrowFoot->setPosition(eng::Vec2(0.f, -10.f));
    PlayerThrowFoot->setVisible(true);
}

void GameScene::hideAimingPlayer() {
    if (GameElement* player = owl()) player->setVisible(true);
    PlayerBody->setPosition(kOffScreen);
    PlayerBody->setVisible(false);
    PlayerFixedFoot->setPosition(kOffScreen);
    PlayerFixedFoot->setVisible(false);
}

void GameScene::updateAimingPlayer(float dx) {
    if (!owl()) return;
    const float a = AimDistance - kDeadZone;
    if (a > 0.f) {
        // The throwing foot swings back, away from the throw, as far as her leg reaches and
        // never under the ground she stands on: it stays on her body however hard she aims.
        const float phi = dx > 0.f ? -AimAngle : AimAngle + kPi;
        const float r = std::min(a * GaugeScale * 0.5f, kFootReach);
        PlayerThrowFoot->setPosition(eng::Vec2(r * std::cos(phi), std::max(r * std::sin(phi), 0.f) - 10.f));
    }

    const eng::Vec2 p = sim::elementPixels(owl());
    if (dx < 0.f && ProjectileRight) {
        PlayerBody->setScaleX(1.f);
        PlayerBody->setPositionX(p.x + 5.f);
        PlayerFixedFoot->setScaleX(1.f);
        PlayerFixedFoot->setPositionX(PlayerBody->getPositionX() + 12.f);
    } else if (dx >= 0.f && !ProjectileRight) {
        PlayerBody->setScaleX(-1.f);
        PlayerBody->setPositionX(p.x - 25.f);
        PlayerFixedFoot->setPositionX(PlayerBody->getPositionX() - 12.f);
        PlayerFixedFoot->setScaleX(-1.f);
    } else {
        return;
    }

    // The body leans up towards the throw by a third of the angle.
    const float e = std::fmod(std::fabs(AimAngle * kRadToDeg), 360.f);
    float rotation = 0.f;
    if (e >= 0.f && e < 90.f)
        rotation = -e * PlayerTiltFactor;
    else if (e >= 90.f && e < 180.f)
        rotation = (180.f - e) * PlayerTiltFactor;
    else if (e >= 180.f && e < 270.f)
        rotation = -(e - 180.f) * PlayerTiltFactor;
    else if (e >= 270.f && e < 360.f)
        rotation = (360.f - e) * PlayerTiltFactor;
    PlayerBody->setRotation(rotation);
}

// ---- values -----------------------------------------------------------------------------------

float GameScene::getRealAngle(float radians) const {
    if (!std::isfinite(radians)) return 0.f;
    // The remainder first: adding turns one at a time would never end for a huge angle.
    float deg = std::fmod(radians * kRadToDeg, 360.f);
    if (deg < 0.f) deg += 360.f;
    if (deg >= 360.f) deg -= 360.f;
    return deg;
}

float GameScene::getShootPowerValue() const {
    return (AimDistance - kDeadZone) * ShotPowerSlope + ShotPowerOffset;
}

// ---- the throw --------------------------------------------------------------------------------

void GameScene::shootProjectile() {
    ProjectileReady = false;
    hideAimingPlayer();

    if (GameElement* player = owl()) {
        player->stopAllActions();
        resumePlayerDefaultStatus();
        if (player->getAnimationCount(AnimWait) > 0) {
            eng::Animation* idle =
                eng::AnimationCache::instance().animationByName(player->getRandomAnimation(AnimWait));
            if (idle && !idle->frames().empty()) player->setDisplayFrame(idle->frames().front());
        }
        registerShootAnimation();
        if (eng::Animation* shoot = eng::AnimationCache::instance().animationByName("player_shooting")) {
            player->runAction(eng::Animate::create(shoot));
            const float rest = 2.f + static_cast<float>(eng::random32() % 30) / 10.f;
            player->runAction(eng::Sequence::create({
                eng::DelayTime::create(shoot->duration()),
                eng::CallFunc::createWithNode([this](eng::Node* n) { resumePlayerDefaultStatus(n); }),
                eng::DelayTime::create(rest),
                eng::CallFunc::createWithNode(
                    [this](eng::Node* n) { runElementWaitAnim(n, static_cast<GameElement*>(n)); }),
            }));
        }
    }

    if (GameElement* apple = currentApple()) {
        apple->setGEHasBeenShot(true);
        if (b2Body* body = apple->getBody()) {
            body->SetType(b2_dynamicBody);
            const float power = getShootPowerValue();
            applyImpulse(apple, b2Vec2(power * std::cos(AimAngle), power * std::sin(AimAngle)));
        }
    }

    ShotsUsed = std::min(ShotsUsed + 1, ProjectileCount);
    tutorialAppleThrown();
    updateProjectileCountLabel();

    char sound[64];
    std::snprintf(sound, sizeof sound, "SFX/InGame/noc_snd_launch_%u.m4a", (eng::random32() & 3u) + 1u);
    eng::SoundEngine::shared().playEffect(sound, false);

    TimerRunning = true;
}

void GameScene::resumePlayerDefaultStatus(eng::Node*) {
    GameElement* player = owl();
    if (!player) return;
    // A mirrored owl stands 0.2 m further left than its picture: put it back.
    if (player->getScaleX() == -1.f) {
        if (b2Body* body = player->getBody())
            body->SetTransform(body->GetPosition() + b2Vec2(0.2f, 0.f), body->GetAngle());
    }
    player->setScale(1.f);
}

} // namespace noctelle
