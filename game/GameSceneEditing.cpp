// Turning and tuning the editable throwers: picking one under the finger, the panel around it
// (angle dial and pointer, power scale with its bars), the angle and power edits moving in
// notches with a click, the power lamp, and the records that carry the settings over a restart.
#include <cmath>
#include <string>

#include "core/Singleton.h"
#include "engine/SoundEngine.h"
#include "game/GameElement.h"
#include "game/GameScene.h"
#include "game/SimEffects.h"

namespace noctelle {

namespace {

const double kTwoPi = 6.283185307179586;
// The finger must be this close to the accessory's centre, on both axes, to pick it.
const float kPickReach = 50.f;
// Finger distance around the accessory that sets no power.
const float kDeadZone = 66.f;
const float kReachLimit = 250.f;
const char* const kNotchSound = "SFX/InGame/sfx_renvoi_cran.m4a";
const char* const kTouchSound = "SFX/InGame/sfx_renvoi_touch.m4a";
// Child tag of an accessory's power lamp.

float bodyAngle(GameElement* e) {
    if (b2Body* b = e->getBody()) return b->GetAngle();
    return -e->getRotation() / kRadToDeg;
}

void setBodyAngle(GameElement* e, float angle) {
    if (b2Body* b = e->getBody())
        b->SetTransform(b->GetPosition(), angle);
    else
        e->setRotation(-angle * kRadToDeg);
}

// The direction of v in radians (v must not be zero), as atan with the left half turned round.
float direction(const eng::Vec2& v) {
    float a = std::atan(v.y / v.x);
    if (v.x < 0.f) a += kPi;
    return a;
}

} // namespace

float GameScene::snapToNotch(float value, float first, float notch, float last) {
    // A notch of zero or less has no series to walk: the value stays as it is.
    if (!(notch > 0.f) || !std::isfinite(value) || last < first) return value;
    const double steps = std::floor((double(last) - first) / notch + 1e-6);
    double k = std::floor((double(value) - first) / notch);
    if (k < 0) return first;
    if (k >= steps) return static_cast<float>(first + steps * notch);
    const double low = first + k * notch;
    const double high = low + notch;
    // On a tie the lower notch wins.
    return static_cast<float>(std::fabs(value - high) < std::fabs(value - low) ? high : low);
}

float GameScene::snapAngleWithinLimits(float angle, const struct_throw& t) {
    const bool upper = t.MinAngle != kUnset, lower = t.MaxAngle != kUnset;
    if (upper && angle > t.MinAngle) angle = t.MinAngle;
    if (lower && angle < t.MaxAngle) angle = t.MaxAngle;
    float a = snapToNotch(angle, static_cast<float>(-kTwoPi), t.AngleDelta, static_cast<float>(kTwoPi));
    // A limit between two notches: the nearest notch may lie beyond it, the next one in is kept.
    // (A notch on the limit itself is kept, rounding aside.)
    const float slack = 1e-4f;
    if (upper && a > t.MinAngle + slack) a -= t.AngleDelta;
    if (lower && a < t.MaxAngle - slack) a += t.AngleDelta;
    // Limits closer together than a notch: the limit itself.
    if (upper && a > t.MinAngle + slack) a = t.MinAngle;
    if (lower && a < t.MaxAngle - slack) a = t.MaxAngle;
    return a;
}

GameScene::PowerStep GameScene::getPowerStep(float power) const {
    PowerStep out;
    const float q = power * PowerToPercentFactor + PowerToPercentOffset;
    if (q > 0.f) {
        out.height = q * PercentToGaugeFactor + PercentToGaugeOffset;
        for (int s = 0; s < 10; ++s) {
            if (out.height <= (s + 1) * 10.f) {
                out.step = s;
                break;
            }
        }
    }
    return out;
}

// ---- selection and the panel ------------------------------------------------------------------

void GameScene::checkElemSelected() {
    const eng::Vec2 p = LastTouch - ElementLayer->getPosition();
    for (size_t i = 0; i < Elements.size(); ++i) {
        GameElement* e = Elements[i];
        if (e->getGEMovable() || !e->canEditParams()) continue;
        if (!e->boundingBox().containsPoint(p)) continue;
        const eng::Vec2 c = sim::elementPixels(e);
        if (std::fabs(p.x - c.x) < kPickReach && std::fabs(p.y - c.y) < kPickReach) {
            // Overlapping throwers: the one placed last in the level is on top and wins.
            SelectedElementIndex = static_cast<int>(i);
            TouchMode = TouchModeEditing;
        }
    }
}

void GameScene::showElementParams() {
    GameElement* e = elementAt(SelectedElementIndex);
    if (!e) return;
    if (!e->canEditParams()) return;
    const struct_throw& t = e->getGEThrowDatas();
    if (t.EditPower) {
        PowerPercent = t.Power * PowerToPercentFactor + PowerToPercentOffset;
        const PowerStep ps = getPowerStep(t.Power);
        for (eng::Sprite* bar : {PowerStartBar.get(), PowerLiveBar.get()}) {
            bar->setColor(PowerColours[ps.step]);
            bar->setScaleY(ps.height);
        }
        if (eng::Node* lamp = e->getChildByTag(kPowerLampTag)) lamp->setColor(PowerColours[ps.step]);
    } else if (t.EditAngle) {
        eng::SoundEngine::shared().playEffect(kTouchSound, false);
    }
    updateElementParamsButtons();
}

void GameScene::hideElementParams() {
    AccessoryPanel->setPosition(kOffScreen);
}

void GameScene::updateElementParamsButtons() {
    GameElement* e = elementAt(SelectedElementIndex);
    if (!e) return;
    const eng::Vec2 at = sim::elementPixels(e);
    // The panel comes from off screen at the start of an edit: no click for that first update.
    const bool moved = AccessoryPanel->getPosition() != at;
    AccessoryPanel->setPosition(at);
    const float initDegrees = -e->getGEInitAngle() * kRadToDeg;
    struct_throw t = e->getGEThrowDatas();

    if (t.EditAngle) {
        AngleDial->setPosition(eng::Vec2(0.f, 0.f));
        AngleDial->setRotation(initDegrees);
        const float snapped = snapAngleWithinLimits(bodyAngle(e), t);
        setBodyAngle(e, snapped);
        const float pointer = -snapped * kRadToDeg;
        const bool changed = AnglePointer->getRotation() != pointer;
        AnglePointer->setPosition(eng::Vec2(0.f, 0.f));
        AnglePointer->setRotation(pointer);
        if (changed && !moved) eng::SoundEngine::shared().playEffect(kNotchSound, false);
    } else {
        AngleDial->setPosition(kOffScreen);
        AnglePointer->setPosition(kOffScreen);
    }

    if (!t.EditPower) {
        PowerHolder->setPosition(kOffScreen);
        return;
    }
    PowerHolder->setPosition(eng::Vec2(0.f, 0.f));
    PowerHolder->setRotation(initDegrees);
    float target;
    if (PowerPercent < 0.f) {
        PowerPercent = 0.f;
        target = t.MinPower;
    } else if (PowerPercent > kReachLimit) {
        PowerPercent = kReachLimit;
        target = t.MaxPower;
    } else {
        target = PowerPercent * 0.02f + 1.f;
    }
    target = snapToNotch(target, t.MinPower, t.PowerDelta, t.MaxPower);
    e->setThrowPower(target);
    const PowerStep ps = getPowerStep(target);
    const bool changed = PowerLiveBar->getScaleY() != ps.height;
    PowerLiveBar->setColor(PowerColours[ps.step]);
    PowerLiveBar->setScaleY(ps.height);
    if (changed && !moved) eng::SoundEngine::shared().playEffect(kNotchSound, false);
    if (eng::Node* lamp = e->getChildByTag(kPowerLampTag)) lamp->setColor(PowerColours[ps.step]);
}

// ---- the two edits ----------------------------------------------------------------------------

void GameScene::changeElementAngle(const eng::Vec2& finger) {
    GameElement* e = elementAt(SelectedElementIndex);
    if (!e) return;
    const eng::Vec2 v = finger - sim::elementPixels(e);
    if (v.x == 0.f && v.y == 0.f) return; // a finger on the centre points nowhere
    // The angle that turns the accessory's top towards the finger.
    float theta = direction(v) - kPi / 2.f;
    const struct_throw& t = e->getGEThrowDatas();
    const float r = getRealAngle(theta - e->getGEInitAngle());
    // Behind the accessory the angle rests on the nearer limit; a limit the file leaves unset
    // holds nothing back.
    if (r > 90.f && r < 180.f) {
        if (t.MinAngle != kUnset) theta = t.MinAngle;
    } else if (r >= 180.f && r < 270.f) {
        if (t.MaxAngle != kUnset) theta = t.MaxAngle;
    } else {
        // In front of it the finger's direction is taken in the same turn as the limits, which
        // the notch snap then holds it to.
        const float init = e->getGEInitAngle();
        const float turn = static_cast<float>(kTwoPi);
        while (theta - init > kPi)
            theta -= turn;
        while (theta - init < -kPi)
            theta += turn;
    }
    setBodyAngle(e, theta);
    updateElementParamsButtons();
    e->setInititalTexture();
}

void GameScene::changeElementPower(const eng::Vec2& finger) {
    GameElement* e = elementAt(SelectedElementIndex);
    if (!e) return;
    const eng::Vec2 v = finger - sim::elementPixels(e);
    if (v.x == 0.f && v.y == 0.f) {
        PowerPercent = -kDeadZone;
        updateElementParamsButtons();
        return;
    }
    float phi = getRealAngle(direction(v) - kPi / 2.f);
    const float b = getRealAngle(bodyAngle(e));
    if (b > 270.f && phi < 90.f)
        phi += 360.f;
    else if (b < 90.f && phi > 270.f)
        phi -= 360.f;
    // A finger behind the accessory changes nothing.
    if (std::fabs(b - phi) > 90.f) return;
    PowerPercent = v.length() - kDeadZone;
    updateElementParamsButtons();
}

// ---- records across a restart -----------------------------------------------------------------

void GameScene::saveAccessoriesDatas() {
    Singleton* state = Singleton::getInstance();
    for (size_t i = 0; i < Elements.size(); ++i) {
        GameElement* e = Elements[i];
        if (e->getGEType() != GETypeThrower) continue;
        state->saveAccessoryDatas(GETypeThrower, static_cast<int>(i), e->getGEThrowDatas().Power,
                                  bodyAngle(e));
    }
}

void GameScene::initAccessoriesDatas() {
    Singleton* state = Singleton::getInstance();
    const int count = state->getAccessoriesDatasCount();
    for (int i = 0; i < count; ++i) {
        const int index = state->getSavedAccessoryIndexAtIndex(i);
        GameElement* e = elementAt(index);
        if (!e) continue;
        const float power = state->getSavedAccessoryPowerAtIndex(i);
        setBodyAngle(e, state->getSavedAccessoryAngleAtIndex(i));
        e->setThrowPower(power);
        if (state->getSavedAccessoryTypeAtIndex(i) == GETypeThrower && e->getGEThrowDatas().EditPower) {
            if (eng::Node* lamp = e->getChildByTag(kPowerLampTag))
                lamp->setColor(PowerColours[getPowerStep(power).step]);
        }
    }
}

} // namespace noctelle
