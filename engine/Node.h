// The scene-graph node: a transform (position, anchor, scale, rotation), a look (visible,
// opacity, colour tint), a place among its siblings (z-order, tag) and children. It runs actions
// and scheduled work through the Director. Nodes never draw themselves: visit() emits quads.
// Used by every scene, layer, sprite, label, menu and game element.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AffineTransform.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

namespace eng {

class Action;
class RenderQueue;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Autoreleased empty node.
    static Node* create();

    // --- transform ---------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Anchor in fractions of the content size ((0.5, 0.5) = centre). Default (0, 0);
    // sprites, labels and menu items use (0.5, 0.5).
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the node's bottom-left corner whatever the anchor
    // (scenes, layers and menus); rotation and scale still turn around the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float s);
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; } // the x scale, as a uniform scale reads
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Asks the processor for the memory of the position and rotation ahead of setting them (a
    // walk over thousands of nodes that lie apart in memory).
    void prefetchTransform() const {
        __builtin_prefetch(&position_, 1);
        __builtin_prefetch(&rotation_, 1);
    }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    // --- look --------------------------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0..255. By default a node's opacity and colour affect only itself; with cascading on
    // (menus and menu items) they also multiply into the children's.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree --------------------------------------------------------------------------------
    // Adding retains the child; a child that already has a parent is refused (with a message).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // cleanup: also stop the child's actions and scheduled work (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Moves a child to another z-order; among equal z it then comes after its siblings.
    virtual void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z-order, then the order they got that z-order). The list itself
    // changes when children are added or removed: iterate over a copy when the loop does that.
    const std::vector<Node*>& getChildren();
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    // Virtual: a node kind may keep its tag elsewhere too (a level element's record).
    virtual void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    // A free pointer for the game (not owned).
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }
    // A free reference-counted object (retained).
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return userObject_; }

    // --- space -------------------------------------------------------------------------------
    // From this node's space to its parent's. Subclasses may override (a sprite that follows a
    // physics body builds it from the body); everything else goes through this function.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle (0, 0, width, height) in the parent's space.
    Rect boundingBox() const;

    // --- lifecycle ---------------------------------------------------------------------------
    // On stage: onEnter when the node (or an ancestor) joins the running scene, then
    // onEnterTransitionDidFinish; onExit when it leaves. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and scheduled work of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions -----------------------------------------------------------------------------
    // Runs the action on this node (paused until the node is on stage). Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

    // --- scheduled work ----------------------------------------------------------------------
    // update(dt) once per step; lower priority runs first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Timer `key`: every `interval` seconds (0 = every step), first after `delay` (or after one
    // interval), `repeat` more times. See Scheduler.
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0.f,
                  unsigned int repeat = Scheduler::kRepeatForever, float delay = 0.f);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // Pauses (resumes) this node's actions, timers and update; the node's own onExit/onEnter
    // do the same.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing -----------------------------------------------------------------------------
    // Walks the tree and adds the quads of every visible node: children with negative z first,
    // then the node itself, then the others. `parentToWorld` is the parent's world transform;
    // `opacity`/`color` are what the parent cascades (255 / white when it does not).
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t opacity,
                       const Color3B& color);
    // Convenience for the root: visit with the identity transform.
    void visit(RenderQueue& queue);
    // Adds this node's own quads (a plain node has none). `world` is its node-to-world transform.
    virtual void draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) {}

    // A short class name for dumps and the headless driver's node tree ("Node", "Sprite"...).
    virtual std::string className() const { return "Node"; }

    // True while some tree is being visited; changing children then is refused with a message.
    static bool isTreeWalkLocked();

  protected:
    Node();
    ~Node() override;
    void sortChildrenIfNeeded();
    void setContentSizeInternal(const Size& s) { contentSize_ = s; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

  private:
    bool refuseTreeChange(const char* what) const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    std::vector<Node*> children_; // each retained
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;
    bool running_ = false;
    bool childrenDirty_ = false;
};

} // namespace eng
