/*
 * Keeps a tree of retained children and turns it into draw calls, while actions and timers are
 * forwarded to the Director's manager and scheduler with the node as their target. Adding a child
 * to a running node enters it at once, and detaching a running child exits it before the link is
 * cut. Child order is only marked stale by a change and is sorted when next needed. Drawing runs
 * from the root visit downwards, combining transform, opacity and tint on the way. Two file-wide
 * counters are shared by every tree: one blocks structural changes during a visit, the other
 * orders siblings of equal z.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/RenderQueue.h"

namespace eng {

namespace {
// Depth of nested visits rather than a flag: each visited node adds one while its subtree is
// drawn, so an inner visit that returns does not unlock the tree for the outer ones.
int g_treeWalks = 0;
// Only ever increases, so no two insertions or reorders get the same number and siblings of equal
// z have one definite order.
uint64_t g_arrival = 0;

// Scoped so that the count is restored on every way out of a visit.
struct WalkLock {
    WalkLock() { ++g_treeWalks; }
    ~WalkLock() { --g_treeWalks; }
};

// Children of a node, each retained, for walks that call out to game code (lifecycle hooks may
// add or remove nodes; the walk sees the children as they were when it began).
std::vector<Node*> retainedCopy(const std::vector<Node*>& children) {
    std::vector<Node*> copy(children);
    for (Node* c : copy)
        c->retain();
    return copy;
}
// Must follow every retainedCopy, or the copied children leak. A child removed during the walk may
// be destroyed here.
void releaseAll(std::vector<Node*>& v) {
    for (Node* c : v)
        c->release();
    v.clear();
}
} // namespace

bool Node::isTreeWalkLocked() {
    return g_treeWalks > 0;
}

Node::Node() = default;

// Children can outlive this node if someone else retains them, so their parent link is cleared
// before the release. No exit hooks run here. Scheduled work has to go because the update callback
// holds a bare pointer to this node.
Node::~Node() {
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    Director& d = Director::instance();
    d.scheduler().unscheduleAllForTarget(this);
}

Node* Node::create() {
    return autoreleased(new Node);
}

// ---- transform ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
}
void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
}
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}
void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}
void Node::setContentSize(const Size& s) {
    contentSize_ = s;
}

// Scales and rotates around the anchor, then places the anchor at the position. With size 100x50,
// anchor (0.5, 0.5), position (200, 100) and scale 2, the anchor is (50, 25) in points, so the
// origin lands at (200 - 100, 100 - 50) = (100, 50).
AffineTransform Node::nodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Shifting by the unscaled anchor cancels the subtraction below at scale 1 without rotation,
    // leaving the bottom-left corner on the position.
    if (ignoreAnchor_) {
        x += ap.x;
        y += ap.y;
    }
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        // Node rotation is clockwise; the maths turns counter-clockwise.
        float r = -rotation_ * 3.14159265358979f / 180.f;
        c = std::cos(r);
        s = std::sin(r);
    }
    if (ap.x != 0.f || ap.y != 0.f) {
        x += c * -ap.x * scaleX_ + -s * -ap.y * scaleY_;
        y += s * -ap.x * scaleX_ + c * -ap.y * scaleY_;
    }
    return AffineTransform::make(c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y);
}

// Rebuilt on each call by climbing to the root, child transform first, so the cost grows with the
// depth of the node.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& w) const {
    return worldToNodeTransform().apply(w);
}
Vec2 Node::convertToWorldSpace(const Vec2& n) const {
    return nodeToWorldTransform().apply(n);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const {
    return convertToNodeSpace(w) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& n) const {
    return convertToWorldSpace(n + getAnchorPointInPoints());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- tree -----------------------------------------------------------------------------------

bool Node::refuseTreeChange(const char* what) const {
    if (g_treeWalks == 0) return false;
    std::fprintf(stderr,
                 "eng::Node: %s refused while the scene is being drawn; change the tree from an update, "
                 "an action or a touch handler instead\n",
                 what);
    return true;
}

// The shorter overloads pass the child's own z-order and tag on to the three-argument one, which
// is virtual and so sees every add. The null tests only avoid reading from a null child before
// that overload reports it.
void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        std::fprintf(stderr, "eng::Node: addChild of a null node ignored\n");
        return;
    }
    if (child->parent_ || child == this) {
        std::fprintf(stderr,
                     "eng::Node: addChild of a node that already has a parent ignored; remove it first\n");
        return;
    }
    // Nothing has been touched yet, so a refused child keeps its tag, z-order and reference count.
    if (refuseTreeChange("addChild")) return;
    child->retain();
    child->setTag(tag);
    insertChild(child, zOrder);
    child->parent_ = this;
    // The parent link is set by now, so the hooks can reach the parent. Under a parent that is off
    // stage, the child waits for that parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

// The parent link stays in place through onExit and cleanup. If a hook has already removed the
// child, the lookup fails and the tree's reference is not released twice. The last release
// balances the retain at the top and may destroy the child.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Keep the child alive through its exit hooks.
    child->retain();
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The hooks may have reshuffled the list: look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    (void)index;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not a direct child is ignored silently, even during a visit.
    if (it == children_.end()) return;
    if (refuseTreeChange("removeChild")) return;
    detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (c) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    if (refuseTreeChange("removeAllChildren")) return;
    std::vector<Node*> copy = retainedCopy(children_);
    // An exit hook may have removed a later sibling already, hence the parent test. Children that
    // hooks add during the loop are not in the copy and stay.
    for (Node* c : copy)
        if (c->parent_ == this) detachChild(c, 0, cleanup);
    releaseAll(copy);
}

// The parent may hold the last reference, so this node can be gone when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    if (refuseTreeChange("reorderChild")) return;
    child->zOrder_ = zOrder;
    // A fresh number is taken even when z is unchanged: with A, B, C all at z 0, reordering A to 0
    // gives B, C, A.
    child->orderOfArrival_ = ++g_arrival;
    childrenDirty_ = true;
}

// Without a parent the value is just stored, and a later addChild without an explicit z uses it.
void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry this value, so searching for it would return an arbitrary one of them.
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::sortChildrenIfNeeded() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() {
    sortChildrenIfNeeded();
    return children_;
}

// The new object is retained before the old one is released, so setting the same object again
// cannot destroy it.
void Node::setUserObject(Ref* obj) {
    if (obj) obj->retain();
    if (userObject_) userObject_->release();
    userObject_ = obj;
}

// ---- lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    sortChildrenIfNeeded();
    std::vector<Node*> copy = retainedCopy(children_);
    for (Node* c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
    releaseAll(copy);
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> copy = retainedCopy(children_);
    for (Node* c : copy)
        if (c->parent_ == this && c->running_) c->onEnterTransitionDidFinish();
    releaseAll(copy);
}

// Runs in the reverse sense of onEnter: own work is paused first, and with the flag down, anything
// a child's hook starts on this node begins paused.
void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Node*> copy = retainedCopy(children_);
    for (Node* c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
    releaseAll(copy);
}

// Does not look at the running flag, so children that are off stage are cleaned too.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> copy = retainedCopy(children_);
    for (Node* c : copy)
        if (c->parent_ == this) c->cleanup();
    releaseAll(copy);
}

// ---- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::instance().actionManager().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() {
    Director::instance().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // The target test keeps one node from stopping an action that runs on another.
    if (action && action->target() == this) Director::instance().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().actionManager().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::instance().actionManager().getActionByTag(tag, const_cast<Node*>(this));
}
unsigned int Node::numberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- scheduled work -------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    Director::instance().scheduler().scheduleUpdate(this, priority, !running_,
                                                    [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() {
    Director::instance().scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval,
                    unsigned int repeat, float delay) {
    Director::instance().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}
void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay) {
    Director::instance().scheduler().scheduleOnce(this, key, std::move(fn), delay, !running_);
}
void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(const_cast<Node*>(this), key);
}
void Node::unscheduleAllSelectors() {
    Director::instance().scheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    Director::instance().scheduler().pauseTarget(this);
    Director::instance().actionManager().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    Director::instance().scheduler().resumeTarget(this);
    Director::instance().actionManager().resumeTarget(this);
}

// ---- drawing --------------------------------------------------------------------------------

void Node::visit(RenderQueue& queue) {
    visit(queue, AffineTransform::identity(), 255, Color3B::white());
}

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t opacity,
                 const Color3B& color) {
    // Returns before the children, so hiding a node hides its whole subtree.
    if (!visible_) return;
    AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    uint8_t shownOpacity = mulColor(opacity_, opacity);
    Color3B shownColor(mulColor(color_.r, color.r), mulColor(color_.g, color.g), mulColor(color_.b, color.b));
    // Sorted before the walk, and the lock then refuses adds, removals and reorders, so the index
    // below stays valid while draw and child visits run.
    sortChildrenIfNeeded();
    WalkLock lock;
    // With cascading off, children start again from full opacity and white, so what this node
    // inherited from its ancestors stops here as well.
    uint8_t childOpacity = cascadeOpacity_ ? shownOpacity : 255;
    Color3B childColor = cascadeColor_ ? shownColor : Color3B::white();
    size_t i = 0;
    // The index carries over to the second loop: with children at z -1, 0 and 2, the first is
    // drawn, then this node, then the other two.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(queue, world, childOpacity, childColor);
    draw(queue, world, Color4B(shownColor, shownOpacity));
    for (; i < children_.size(); ++i)
        children_[i]->visit(queue, world, childOpacity, childColor);
}

} // namespace eng
