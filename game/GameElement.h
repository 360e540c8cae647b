// One object of a level (the owl, an apple, a nuisance, an obstacle, a thrower, a warp, a trigger,
// a moving platform): a sprite bound to one Box2D body, with the gameplay properties that the
// level scene's loaders fill and its simulation reads and writes. Used by GameScene, the contact
// listener, the designers' browsers and the lab.
#pragma once
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "content/GameConstants.h"
#include "content/Property.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/GameElementState.h"

namespace noctelle {

// Element type codes (GEType). Every other value is a plain element with no rule of its own.
enum GEElementType {
    GETypePlayer = 1,
    GETypeProjectile = 2,
    GETypeNuisance = 3,
    GETypeThrower = 6,
    GETypeWarp = 7,
    GETypeMobile = 8,
    GETypeTrigger = 9,
    GETypeUndampedObstacle = 11,
};

// Animation types of the element's lists; 99 asks getAnimationCount for the list of all.
enum GEAnimType {
    AnimWait = 1,
    AnimLose = 2,
    AnimWin = 3,
    AnimCollision = 4,
    AnimReserved = 5,
};

// Thrower and warp parameters of an element, copied whole by GEThrowDatas' accessors. Angles in
// radians, counter-clockwise, except ThrowAngle (degrees, relative to the accessory's body).
struct struct_throw {
    bool BusyThrowing = false; // on an apple: an accessory is handling it
    bool EditAngle = false;
    bool EditPower = false;
    float ThrowAngle = 90.f;
    float AngleDelta = 0.f;
    float MinAngle = kUnset; // upper radian limit (the file's negated degrees)
    float MaxAngle = kUnset; // lower radian limit
    float Power = 4.f;
    float PowerDelta = 0.5f;
    float MinPower = 1.f;
    float MaxPower = 6.f;
    float ThrowDelay = 0.f; // seconds an accessory holds an apple
    bool KeepPower = false;
    bool KeepAngle = false;
    bool KeepPos = false;
};

// A property kept in the element's GameElementState record, with the same accessors as the others.
#define GE_STATE_PROPERTY(type, name, field)                                                                 \
  public:                                                                                                    \
    virtual type get##name() const {                                                                         \
        return state_->field;                                                                                \
    }                                                                                                        \
    virtual void set##name(type value) {                                                                     \
        state_->field = value;                                                                               \
    }

class GameElement final : public eng::Sprite {
  public:
    // Autoreleased element showing `image` (a path below the resource root). A picture that
    // cannot be loaded leaves the sprite empty; the element is still made.
    static GameElement* createWithImage(const std::string& image);
    // Sets up the sprite and every default. Always true.
    bool createGameElementWithImage(const std::string& image);

    // While GEUsePhysics is set and a body is attached, the transform comes from the body.
    eng::AffineTransform nodeToParentTransform() const override;
    // The transform is rebuilt every time it is asked for.
    virtual bool isDirty() const { return true; }
    std::string className() const override { return "GameElement"; }

    NOCTELLE_PROPERTY(std::string, GEImg)
    NOCTELLE_PROPERTY(std::string, GEFullImageName)
    GE_STATE_PROPERTY(int, GEType, type)
    NOCTELLE_PROPERTY(float, GEInitAngle)
    NOCTELLE_PROPERTY(float, GEInitPosX)
    NOCTELLE_PROPERTY(float, GEInitPosY)
    NOCTELLE_PROPERTY(float, GEInitPosX2)
    NOCTELLE_PROPERTY(float, GEInitPosY2)
    NOCTELLE_PROPERTY(float, GEInitAngle2)
    GE_STATE_PROPERTY(int, GECollisionType, collisionType)
    GE_STATE_PROPERTY(int, GECollisionIndex, collisionIndex)
    NOCTELLE_PROPERTY(bool, GEFixed)
    NOCTELLE_PROPERTY(bool, GEMovable)
    GE_STATE_PROPERTY(float, GEInitHitPoints, initHitPoints)
    GE_STATE_PROPERTY(float, GECurrentDamagesPoints, currentDamagesPoints)
    NOCTELLE_PROPERTY(float, GETotalHitPoints)
    GE_STATE_PROPERTY(float, GEArmorPoints, armorPoints)
    NOCTELLE_PROPERTY(bool, GEHasNextStatus)
    NOCTELLE_PROPERTY(std::string, GENextXMLName)
    NOCTELLE_PROPERTY(int, GESFXId)
    GE_STATE_PROPERTY(bool, GEResetProjectile, resetProjectile)
    NOCTELLE_PROPERTY(std::string, GEPlistName)
    GE_STATE_PROPERTY(bool, GEIsActivated, isActivated)
    GE_STATE_PROPERTY(b2Vec2, GEPreContactLinearVelocity, preContactLinearVelocity)
    GE_STATE_PROPERTY(float, GEContactMaxImpulse, contactMaxImpulse)
    GE_STATE_PROPERTY(bool, GEStartCollisionEffects, startCollisionEffects)
    NOCTELLE_PROPERTY(bool, GEUsePhysics)
    GE_STATE_PROPERTY(bool, GECollisionWithPlayer, collisionWithPlayer)
    NOCTELLE_PROPERTY(float, GELifeTime)
    NOCTELLE_PROPERTY(struct_throw, GEThrowDatas)
    NOCTELLE_PROPERTY(b2Vec2, GELinearVelocityAtFirstContact)
    NOCTELLE_PROPERTY(int, GELevelIndex)
    NOCTELLE_PROPERTY(int, GEOutputIndex)
    GE_STATE_PROPERTY(bool, GEIsDestroyed, isDestroyed)
    GE_STATE_PROPERTY(bool, GEGoalPosReached, goalPosReached)
    NOCTELLE_PROPERTY(float, GEMoveSpeedX)
    NOCTELLE_PROPERTY(float, GEMoveSpeedY)
    NOCTELLE_PROPERTY(eng::Vec2, GEGoalPos)
    NOCTELLE_PROPERTY(float, GERotateSpeed)
    NOCTELLE_PROPERTY(float, GEGoalAngle)
    GE_STATE_PROPERTY(bool, GEHasBeenShot, hasBeenShot)
    GE_STATE_PROPERTY(int, GECollisionsCount, collisionsCount)
    NOCTELLE_PROPERTY(bool, GEVisible)
    NOCTELLE_PROPERTY(float, GEMoveDelay)
    NOCTELLE_PROPERTY(bool, GEIsAtInitialPos)
    GE_STATE_PROPERTY(bool, GEDestroyElem, destroyElem)
    GE_STATE_PROPERTY(bool, GEDestroyedOnNuisance, destroyedOnNuisance)
    NOCTELLE_PROPERTY(int, GEProjParticleIndex)
    // On an apple: how many times throwers and warps have caught it, and the seconds since its
    // throw. Past their limits the apple is removed, so that a level always ends.
    NOCTELLE_PROPERTY(int, GECatchCount)
    NOCTELLE_PROPERTY(float, GEFlightTime)

  public:
    // --- thrower record ------------------------------------------------------------------------
    // GEThrowDatas back to the record defaults.
    void initThrowDatas();
    void setThrowPower(float p) { GEThrowDatas.Power = p; }
    void setBusyThrowing(bool b) { GEThrowDatas.BusyThrowing = b; }
    bool isBusy() const { return GEThrowDatas.BusyThrowing; }
    bool canEditParams() const { return GEThrowDatas.EditAngle || GEThrowDatas.EditPower; }

    // --- animations ----------------------------------------------------------------------------
    // Type 1 to 5 also goes to that type's list; every name goes to the list of all.
    void setNewAnimation(int type, const std::string& name);
    // A random name of that type's list, "" for an empty list or another type (valid until the
    // list changes).
    const std::string& getRandomAnimation(int type) const;
    // From the list of all, "" out of range.
    std::string getAnimationAtIndex(int i) const;
    // Length of the type's list (1 to 5), of the list of all (99), 0 otherwise.
    int getAnimationCount(int type) const;

    // --- contact bookkeeping (the contact listener calls these) -------------------------------
    void preContactInit();
    // Settles damage of the contact that ended and empties the collided-element list.
    void postContactInit();
    // Adds d to the damage; returns the new total.
    float addDamagesTaken(float d);

    // --- index lists (each index at most once) -------------------------------------------------
    bool projectileAlreadyUsedOnce(int i) const;
    void addUsedProjectileIndex(int i);
    bool checkCollidedElem(int i) const;
    void addColElemIndex(int i);

    // --- scripted movement ---------------------------------------------------------------------
    // Speeds towards goal (pixels) over duration seconds at 60 frames a second (one second when
    // duration is 0); goalAngle -4000 keeps the angle. The frame update carries it out.
    void runActionMoveTo(const eng::Vec2& goal, float duration, float goalAngle);

    // --- type questions ------------------------------------------------------------------------
    bool isType(int t) const { return state_->type == t; }
    // Nuisances, throwers and undamped obstacles ride on moving platforms.
    bool isSensitiveToMobile() const {
        const int t = state_->type;
        return t == 3 || t == 6 || t == 11;
    }
    bool isDestoyedOnImpact() const { return state_->destroyedOnImpact(); }

    // --- body (owned by the level's physics world) --------------------------------------------
    b2Body* getBody() const { return state_->body; }
    void setPhysicsBody(b2Body* body) { state_->body = body; }

    // The record of the properties read for every contact and every frame.
    GameElementState* state() const { return state_; }
    // An element's tag is its index in the level's elements, and the contact listener's hit
    // bookkeeping reads it from the state record, which every way of setting the tag keeps.
    void setTag(int t) override {
        eng::Sprite::setTag(t);
        state_->index = t;
    }

    // Remembers the current texture and texture rectangle as the element's initial picture.
    void setInititalTexture();
    eng::Texture* getInitialTexture() const { return initialTexture_.get(); }
    const eng::Rect& getInitialTextureRect() const { return initialTextureRect_; }

    // Read-only views of the lists, for dumps and tests.
    const std::vector<std::string>& animationList(int type) const;
    const std::vector<int>& usedProjectileIndexes() const { return usedProjectiles_; }
    std::vector<int> collidedElementIndexes() const { return state_->collided.toVector(); }

  protected:
    GameElement();
    ~GameElement() override;

  private:
    GameElementState* state_ = GameElementState::make(this);
    std::vector<std::string> anims_[5]; // AnimWait .. AnimReserved
    std::vector<std::string> allAnims_;
    std::vector<int> usedProjectiles_;
    eng::Ptr<eng::Texture> initialTexture_;
    eng::Rect initialTextureRect_;
};

#undef GE_STATE_PROPERTY

} // namespace noctelle
