// Per-frame updates and timers, driven by Director::step. Deterministic: updates run by priority
// (lower first) then registration order, timers in registration order. Anything registered
// during step N first runs in step N+1; registered between steps, in the next step.
// Targets are not retained; a node unschedules itself when it dies.
#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Ref;

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int kRepeatForever = UINT_MAX;
    // A timer fires at most this many times in one step when it has fallen behind (after a long
    // frame); the time beyond that is dropped rather than replayed later.
    static constexpr int kMaxCatchUp = 8;

    Scheduler();
    ~Scheduler();

    // One update per step for the target; a second call only changes nothing (first wins).
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(Ref* target) const;

    // Timer `key` of the target: first call after `delay` (or after `interval` when delay is 0),
    // then every `interval` seconds (0 = every step), `repeat` more times (kRepeatForever).
    // The callback receives the scheduled time since its previous call. Scheduling an existing
    // key again only changes its interval, keeping its progress.
    void schedule(Ref* target, const std::string& key, Callback fn, float interval, unsigned int repeat,
                  float delay, bool paused);
    // Once after `delay` seconds (0 = at the next step).
    void scheduleOnce(Ref* target, const std::string& key, Callback fn, float delay, bool paused) {
        schedule(target, key, std::move(fn), 0.f, 0, delay, paused);
    }
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;
    // Every timer and the update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // The director calls beginStep() first thing in each step, update() in the scheduler phase.
    void beginStep() { ++frame_; }
    void update(float dt);

    size_t timerCount() const;

  private:
    struct Update;
    struct Timer;
    bool pausedNow(const Ref* target) const;
    std::vector<std::shared_ptr<Update>> updates_;
    std::vector<std::shared_ptr<Timer>> timers_;
    // The copies update() walks, kept so that a frame allocates nothing for them.
    std::vector<std::shared_ptr<Update>> walkUpdates_;
    std::vector<std::shared_ptr<Timer>> walkTimers_;
    std::unordered_map<const Ref*, bool> paused_; // only targets that have been paused
    uint64_t frame_ = 0;
    uint64_t seq_ = 0;
    bool walking_ = false;
};

} // namespace eng
