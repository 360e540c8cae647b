// The one director: owns the running scene, the scheduler, the action manager and the touch
// dispatcher, and advances the whole engine by one step at a time. The host (window or headless
// driver) calls step(dt) once per frame and feeds it touch and key events.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ptr.h"
#include "engine/Size.h"
#include "engine/Vec2.h"
#include "engine/ViewFit.h"

namespace eng {

class ActionManager;
class KeypadDispatcher;
class RenderQueue;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Director {
  public:
    static Director& instance();

    // Scenes. Both take effect at the start of the next step: the old scene's onExit runs and it
    // is released, then the new one's onEnter and onEnterTransitionDidFinish run.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The scene on stage (nullptr before the first step after runWithScene).
    Scene* runningScene() const { return running_.get(); }
    // The scene waiting to go on stage at the next step, if any.
    Scene* nextScene() const { return next_.get(); }

    // Advances one frame of dt seconds, in this order: pending scene change, queued touch and key
    // events, scheduler (updates, then timers), actions, autorelease pool, drawing (when a
    // renderer is attached). Does nothing while the animation is stopped or after end().
    void step(float dt);

    // Stopped: step() returns at once; no time passes and queued events wait for the restart.
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool isAnimationStopped() const { return stopped_; }

    // Ends the application: the scene exits and is released, every action, timer, touch handler
    // and cache entry is dropped. The host loop stops when isEnded() is true.
    void end();
    bool isEnded() const { return ended_; }
    // Back to a fresh director (tests): like end(), then clears the ended flag and counters.
    void reset();

    // Events, in design units, dispatched at the start of the next step.
    void queueTouch(TouchPhase phase, int id, const Vec2& designPoint);
    // Same with view pixels (origin top-left), converted with the show-all fit.
    void queueTouchPixels(TouchPhase phase, int id, const Vec2& pixel);
    void queueBackKey();

    // Design size (what scenes are laid out in; getWinSize) and device view size in pixels.
    void setDesignSize(const Size& s) { design_ = s; }
    Size getWinSize() const { return design_; }
    void setFrameSize(const Size& s) { frame_ = s; }
    Size getFrameSize() const { return frame_; }
    ViewFit viewFit() const { return ViewFit::showAll(design_, frame_); }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }

    // Number of steps run so far and the sum of their dt.
    uint64_t frames() const { return frames_; }
    double elapsedTime() const { return elapsed_; }
    // True between the start and the end of step().
    bool isInStep() const { return inStep_; }

    // Drawing: the renderer is not owned; nullptr detaches it (headless runs never build quads).
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* renderer() const { return renderer_; }
    // Fills `out` with the running scene's quads (also used for screenshots without a renderer).
    void buildRenderQueue(RenderQueue& out);

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actions_; }
    TouchDispatcher& touchDispatcher() { return *touches_; }
    KeypadDispatcher& keypadDispatcher() { return *keypad_; }

  private:
    Director();
    ~Director();
    void applyPendingScene();
    void dispatchEvents();

    struct Event {
        enum Kind { Touch, Back } kind;
        TouchPhase phase;
        int id;
        Vec2 point;
    };

    Ptr<Scene> running_;
    Ptr<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<KeypadDispatcher> keypad_;
    std::vector<Event> events_;
    Renderer* renderer_ = nullptr;
    Size design_{1136.f, 640.f};
    Size frame_{1136.f, 640.f};
    double interval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    double elapsed_ = 0.0;
    bool stopped_ = false;
    bool ended_ = false;
    bool inStep_ = false;
};

} // namespace eng
