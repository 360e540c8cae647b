/*
 * Runs the engine one step at a time and decides which scene is on stage. Scene changes and input
 * are only stored when requested; step() applies them first, so timers and actions then run with
 * the new scene in place, and drawing comes last, after pending releases are drained. Ending tears
 * down the scene, the handlers and the shared caches, and later steps return at once until reset()
 * clears the flag.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/AnimationCache.h"
#include "engine/AutoreleasePool.h"
#include "engine/KeypadDispatcher.h"
#include "engine/RenderQueue.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace eng {

Director& Director::instance() {
    // Never destroyed: nodes that die during static destruction still reach their scheduler.
    static Director* d = new Director;
    return *d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      touches_(std::make_unique<TouchDispatcher>()), keypad_(std::make_unique<KeypadDispatcher>()) {}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Only one scene can wait: a second request before the next step replaces the first, which
    // then never enters.
    next_ = scene;
}

void Director::applyPendingScene() {
    if (!next_) return;
    Ptr<Scene> incoming = next_;
    // Cleared before any callback runs, so a scene change requested from onExit() or onEnter() is
    // kept for the next step rather than overwritten.
    next_ = nullptr;
    if (running_) {
        Ptr<Scene> old = running_;
        // The local reference keeps the old scene alive through its callbacks, during which
        // runningScene() is already null.
        running_ = nullptr;
        old->onExit();
        old->cleanup();
        // `old` goes here: the outgoing scene is released before the new one enters.
    }
    running_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
    // Nodes built off stage and dropped since (a scene that was built and never shown, a node
    // taken out without cleanup) would otherwise live on through their waiting actions.
    actions_->releaseUnreachableTargets();
}

void Director::queueTouch(TouchPhase phase, int id, const Vec2& p) {
    events_.push_back(Event{Event::Touch, phase, id, p});
}

void Director::queueTouchPixels(TouchPhase phase, int id, const Vec2& pixel) {
    queueTouch(phase, id, viewFit().pixelToDesign(pixel));
}

void Director::queueBackKey() {
    events_.push_back(Event{Event::Back, TouchPhase::Began, 0, Vec2()});
}

void Director::dispatchEvents() {
    std::vector<Event> events;
    // Handlers may queue events while this loop runs; the swap leaves those for the next step and
    // keeps the loop's vector unchanged.
    events.swap(events_);
    for (const Event& e : events) {
        // A handler may call end(), after which the remaining events are dropped.
        if (ended_) return;
        if (e.kind == Event::Back) {
            keypad_->dispatchBack();
            continue;
        }
        switch (e.phase) {
        case TouchPhase::Began:
            touches_->touchBegan(e.id, e.point);
            break;
        case TouchPhase::Moved:
            touches_->touchMoved(e.id, e.point);
            break;
        case TouchPhase::Ended:
            touches_->touchEnded(e.id, e.point);
            break;
        case TouchPhase::Cancelled:
            touches_->touchCancelled(e.id, e.point);
            break;
        }
    }
}

void Director::step(float dt) {
    // The inStep_ test makes a step() called from within a callback do nothing.
    if (ended_ || stopped_ || inStep_) return;
    if (dt < 0) dt = 0;
    inStep_ = true;
    ++frames_;
    elapsed_ += dt;
    scheduler_->beginStep();
    actions_->beginStep();
    applyPendingScene();
    dispatchEvents();
    scheduler_->update(dt);
    actions_->update(dt);
    AutoreleasePool::instance().drain();
    // A callback in this step may have ended the application, so the state is checked again before
    // drawing.
    if (renderer_ && running_ && !ended_) {
        RenderQueue q;
        buildRenderQueue(q);
        renderer_->draw(q);
    }
    inStep_ = false;
}

void Director::buildRenderQueue(RenderQueue& out) {
    out.clear();
    out.designSize = design_;
    if (running_) running_->visit(out);
}

void Director::end() {
    ended_ = true;
    // The scene exits first, while the scheduler, actions and dispatchers still exist for its
    // callbacks to use.
    if (running_) {
        Ptr<Scene> old = running_;
        running_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    next_ = nullptr;
    events_.clear();
    touches_->removeAllDelegates();
    keypad_->removeAll();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    // Pending releases run before the caches are emptied; the second drain takes whatever emptying
    // them added to the pool.
    AutoreleasePool::instance().drain();
    AnimationCache::instance().removeAllAnimations();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
}

void Director::reset() {
    bool wasInStep = inStep_;
    end();
    // Must follow end(), which sets the flag.
    ended_ = false;
    stopped_ = false;
    frames_ = 0;
    elapsed_ = 0;
    renderer_ = nullptr;
    design_ = Size(1136.f, 640.f);
    frame_ = Size(1136.f, 640.f);
    interval_ = 1.0 / 60.0;
    inStep_ = wasInStep;
}

} // namespace eng
