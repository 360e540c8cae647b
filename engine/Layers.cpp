// Scene, Layer, LayerColor and the back-key dispatcher.
#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/RenderQueue.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace eng {

// The size is copied from the Director once, at construction, so a scene built before the window
// size is known keeps whatever was reported then.
Scene::Scene() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    contentSize_ = Director::instance().getWinSize();
}
Scene* Scene::create() {
    return autoreleased(new Scene);
}

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    contentSize_ = Director::instance().getWinSize();
}
Layer* Layer::create() {
    return autoreleased(new Layer);
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, touchPriority_, swallows_);
}
void Layer::unregisterTouches() {
    Director::instance().touchDispatcher().removeDelegate(this);
}

void Layer::setTouchEnabled(bool on) {
    if (on == touchEnabled_) return;
    touchEnabled_ = on;
    // Off stage only the flag changes; onEnter reads it and registers the layer then.
    if (isRunning()) {
        if (on)
            registerWithTouchDispatcher();
        else
            unregisterTouches();
    }
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    Director::instance().touchDispatcher().setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool on) {
    if (on == swallows_) return;
    swallows_ = on;
    auto& td = Director::instance().touchDispatcher();
    // The dispatcher takes the swallowing flag at registration, so a registered layer is taken out
    // and added again. The virtual call lets a subclass's own registration apply.
    if (td.isRegistered(this)) {
        td.removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (on == keypadEnabled_) return;
    keypadEnabled_ = on;
    if (isRunning()) {
        if (on)
            Director::instance().keypadDispatcher().add(this);
        else
            Director::instance().keypadDispatcher().remove(this);
    }
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::instance().keypadDispatcher().add(this);
    Node::onEnter();
}

// Only the registrations are dropped. Both flags stay set, so a layer that enters the stage again
// is registered again.
void Layer::onExit() {
    if (touchEnabled_) unregisterTouches();
    if (keypadEnabled_) Director::instance().keypadDispatcher().remove(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size s = Director::instance().getWinSize();
    return create(c, s.width, s.height);
}
LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    auto* l = new LayerColor;
    // The fill is stored as node colour and opacity, not as a separate field: an alpha of 128
    // becomes opacity 128. draw then paints with the colour the caller passes in.
    l->setColor(Color3B(c.r, c.g, c.b));
    l->setOpacity(c.a);
    l->setContentSize(Size(w, h));
    return autoreleased(l);
}
void LayerColor::draw(RenderQueue& queue, const AffineTransform& world, const Color4B& color) {
    Quad q;
    float w = contentSize_.width, h = contentSize_.height;
    // The corners run round the rectangle in local space and are transformed one by one, so a
    // rotated or scaled layer keeps its true shape.
    Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
        q.v[i].pos = world.apply(corners[i]);
    q.color = color;
    queue.add(q);
}

void KeypadDispatcher::add(Layer* layer) {
    // Each layer is listed once, so the single retain here is matched by the single release in
    // remove.
    if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return;
    layer->retain();
    layers_.push_back(layer);
}
void KeypadDispatcher::remove(Layer* layer) {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    if (it == layers_.end()) return;
    // The entry goes before the release, which may destroy the layer, so the list never holds a
    // dead pointer.
    layers_.erase(it);
    layer->release();
}
void KeypadDispatcher::removeAll() {
    // The list is emptied first, so a remove call made while layers are being released finds
    // nothing and cannot release a layer twice.
    auto copy = layers_;
    layers_.clear();
    for (Layer* l : copy)
        l->release();
}
void KeypadDispatcher::dispatchBack() {
    // Handlers may enable or disable layers, so the loop runs over a retained copy and checks each
    // layer against the live list. With A, B and C registered, if A's handler removes B, only A
    // and C are called; a layer added meanwhile waits for the next key press.
    auto copy = layers_;
    for (Layer* l : copy)
        l->retain();
    for (Layer* l : copy)
        if (std::find(layers_.begin(), layers_.end(), l) != layers_.end()) l->keyBackClicked();
    for (Layer* l : copy)
        l->release();
}
KeypadDispatcher::~KeypadDispatcher() {
    removeAll();
}

} // namespace eng
