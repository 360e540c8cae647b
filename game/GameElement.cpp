// GameElement: defaults, the thrower record, the animation and index lists, contact
// bookkeeping, scripted movement and the transform that makes the sprite follow its body.
#include "game/GameElement.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Random.h"

namespace noctelle {

// The properties kept in the state record take their defaults there.
GameElement::GameElement()
    : GEInitAngle(0.f), GEInitPosX(0.f), GEInitPosY(0.f), GEInitPosX2(0.f), GEInitPosY2(0.f),
      GEInitAngle2(0.f), GEFixed(false), GEMovable(false), GETotalHitPoints(-1.f), GEHasNextStatus(false),
      GESFXId(-1), GEUsePhysics(true), GELifeTime(0.f), GELinearVelocityAtFirstContact(0.f, 0.f),
      GELevelIndex(-1), GEOutputIndex(-1), GEMoveSpeedX(0.f), GEMoveSpeedY(0.f), GEGoalPos(kUnset, kUnset),
      GERotateSpeed(0.f), GEGoalAngle(kUnset), GEVisible(true), GEMoveDelay(0.f), GEIsAtInitialPos(true),
      GEProjParticleIndex(-1), GECatchCount(0), GEFlightTime(0.f) {}

// The record goes back last, and nothing may reach it through this element afterwards. Level
// fixtures carry the record's address in their user data, so the contact listener must not meet a
// fixture still pointing at it.
GameElement::~GameElement() {
    for (auto& l : anims_)
        l.clear();
    allAnims_.clear();
    usedProjectiles_.clear();
    GameElementState::giveBack(state_);
}

GameElement* GameElement::createWithImage(const std::string& image) {
    auto* e = new GameElement();
    e->createGameElementWithImage(image);
    return eng::autoreleased(e);
}

bool GameElement::createGameElementWithImage(const std::string& image) {
    std::string full = eng::FileUtils::instance().fullPath(image);
    // A picture that cannot be loaded leaves an empty sprite; the element still plays its part.
    if (!initWithFile(full)) init();
    GEImg = image;
    GEFullImageName = full;
    initThrowDatas();
    // Has to follow the image load above, since it copies whatever texture and rectangle the
    // sprite holds at that moment.
    setInititalTexture();
    setLinearFilter(true);
    return true;
}

// Places the sprite from the body alone: in this branch the node's own position, rotation and
// scale are not read.
eng::AffineTransform GameElement::nodeToParentTransform() const {
    const b2Body* body = state_->body;
    if (!GEUsePhysics || !body) return eng::Sprite::nodeToParentTransform();
    const b2Vec2& p = body->GetPosition();
    float x = p.x * kPixelsPerMeter;
    float y = p.y * kPixelsPerMeter;
    eng::Vec2 ap = getAnchorPointInPoints();
    // Cancels the anchor shift below at angle 0, so the picture's corner, not its anchor, sits on
    // the body's position.
    if (isIgnoreAnchorPointForPosition()) {
        x += ap.x;
        y += ap.y;
    }
    float angle = body->GetAngle();
    float c = std::cos(angle), s = std::sin(angle);
    if (ap.x != 0.f || ap.y != 0.f) {
        // Moves the origin so that the anchor lands on the body's position after the turn. With a
        // quarter turn (c = 0, s = 1) and an anchor of (10, 4), the origin shifts by (4, -10).
        x += -c * ap.x + s * ap.y;
        y += -s * ap.x - c * ap.y;
    }
    return eng::AffineTransform::make(c, s, -s, c, x, y);
}

void GameElement::initThrowDatas() {
    GEThrowDatas = struct_throw();
}

void GameElement::setNewAnimation(int type, const std::string& name) {
    if (type >= 1 && type <= 5) anims_[type - 1].push_back(name);
    allAnims_.push_back(name);
}

const std::string& GameElement::getRandomAnimation(int type) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (type < 1 || type > 5) return none;
    const auto& l = anims_[type - 1];
    if (l.empty()) return none;
    // The empty check above also keeps this modulo from dividing by zero. Names are not
    // deduplicated, so one added twice to a list of three comes up about two times in three.
    return l[eng::random32() % l.size()];
}

std::string GameElement::getAnimationAtIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(allAnims_.size())) return std::string();
    return allAnims_[i];
}

int GameElement::getAnimationCount(int type) const {
    if (type >= 1 && type <= 5) return static_cast<int>(anims_[type - 1].size());
    if (type == 99) return static_cast<int>(allAnims_.size());
    return 0;
}

const std::vector<std::string>& GameElement::animationList(int type) const {
    if (type >= 1 && type <= 5) return anims_[type - 1];
    // Unlike getAnimationCount, which answers 0 for an unknown type, any type outside 1 to 5 gives
    // the full list here.
    return allAnims_;
}

void GameElement::preContactInit() {
    state_->startContact();
}

void GameElement::postContactInit() {
    state_->settleContact();
}

float GameElement::addDamagesTaken(float d) {
    // No clamping: a negative d lowers the total, and reaching a limit triggers nothing here.
    state_->currentDamagesPoints += d;
    return state_->currentDamagesPoints;
}

bool GameElement::projectileAlreadyUsedOnce(int i) const {
    // The indexes are apple tags; captureApple asks this so that a thrower refuses an apple it has
    // already handled.
    return std::find(usedProjectiles_.begin(), usedProjectiles_.end(), i) != usedProjectiles_.end();
}

void GameElement::addUsedProjectileIndex(int i) {
    if (!projectileAlreadyUsedOnce(i)) usedProjectiles_.push_back(i);
}

bool GameElement::checkCollidedElem(int i) const {
    return state_->collided.contains(i);
}

void GameElement::addColElemIndex(int i) {
    state_->collided.add(i);
}

void GameElement::runActionMoveTo(const eng::Vec2& goal, float duration, float goalAngle) {
    eng::Vec2 p = getPosition();
    float a = 0.f;
    if (const b2Body* body = state_->body) {
        // The body wins over the node's position because it is what places the sprite; metres
        // become pixels to match goal.
        p = eng::Vec2(body->GetPosition().x * kPixelsPerMeter, body->GetPosition().y * kPixelsPerMeter);
        a = body->GetAngle();
    }
    // Speeds are pixels per frame. From x = 100 to 400 in 2 seconds: 300 / 60 = 5, then 5 / 2 =
    // 2.5 a frame, which covers 300 in 120 frames.
    GEMoveSpeedX = (goal.x - p.x) / 60.f;
    GEMoveSpeedY = (goal.y - p.y) / 60.f;
    if (duration > 0.f) {
        GEMoveSpeedX /= duration;
        GEMoveSpeedY /= duration;
    }
    if (goalAngle == kUnset) {
        GERotateSpeed = 0.f;
        GEGoalAngle = kUnset;
    } else {
        // Radians per frame, with no wrapping to the shorter way round: from 0.5 to 6.0 the
        // element turns the full 5.5.
        GERotateSpeed = (goalAngle - a) / 60.f;
        if (duration > 0.f) GERotateSpeed /= duration;
        GEGoalAngle = goalAngle;
    }
    GEGoalPos = goal;
    state_->goalPosReached = false;
}

void GameElement::setInititalTexture() {
    // Held through a Ptr, so the initial texture stays available after the sprite switches to
    // another one.
    initialTexture_ = getTexture();
    initialTextureRect_ = getTextureRect();
}

} // namespace noctelle
