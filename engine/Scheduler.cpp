/*
 * Runs per-step callbacks and timers from two lists of shared entries. Registering stamps an entry
 * with the current frame, and update() calls only entries stamped in an earlier one, so
 * beginStep() must advance the frame before each update(). Removal both flags an entry and erases
 * it from its list, because update() walks copies that still hold it. Pausing is kept per target,
 * so one pause freezes the target's update and its timers together.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Ref.h"

namespace eng {

namespace {
// Frame times are sums of floats (1/60 does not add up exactly): a timer due within this much
// is due now, so that six steps of 1/60 s make a 0.1 s tick.
constexpr double kEpsilon = 1e-5;
} // namespace

struct Scheduler::Update {
    Ref* target;
    int priority;
    uint64_t seq;
    uint64_t addedFrame;
    Callback fn;
    bool removed = false;
};

// A timer's progress: elapsed is the time not yet used up by calls, and callsLeft includes the
// first call.
struct Scheduler::Timer {
    Ref* target;
    std::string key;
    Callback fn;
    double interval;
    bool forever;
    uint64_t callsLeft; // when not forever
    double delay;
    double elapsed = 0;
    bool fired = false; // the first call has happened
    uint64_t addedFrame;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

bool Scheduler::pausedNow(const Ref* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback fn) {
    if (!target || !fn) return;
    if (hasUpdate(target)) return;
    // The flag can only add a pause: passing false leaves an already paused target paused.
    if (paused && !paused_.count(target)) paused_[target] = true;
    auto u = std::make_shared<Update>(Update{target, priority, ++seq_, frame_, std::move(fn)});
    // Keep the list sorted by priority, then registration: insert after the last equal priority.
    auto it = std::upper_bound(updates_.begin(), updates_.end(), u,
                               [](const auto& a, const auto& b) { return a->priority < b->priority; });
    updates_.insert(it, u);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto it = updates_.begin(); it != updates_.end(); ++it) {
        if ((*it)->target == target && !(*it)->removed) {
            (*it)->removed = true;
            updates_.erase(it);
            return;
        }
    }
}

bool Scheduler::hasUpdate(Ref* target) const {
    for (auto& u : updates_)
        if (u->target == target && !u->removed) return true;
    return false;
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback fn, float interval,
                         unsigned int repeat, float delay, bool paused) {
    if (!target || !fn) return;
    for (auto& t : timers_) {
        if (t->target == target && t->key == key && !t->removed) {
            // The new callback, repeat count and delay are ignored here; unschedule the key first
            // to replace them.
            t->interval = interval > 0 ? interval : 0;
            return;
        }
    }
    if (paused && !paused_.count(target)) paused_[target] = true;
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval > 0 ? interval : 0;
    t->forever = repeat == kRepeatForever;
    // repeat counts the calls after the first, so 0 gives one call and 2 gives three.
    t->callsLeft = t->forever ? 0 : uint64_t(repeat) + 1;
    t->delay = delay > 0 ? delay : 0;
    t->addedFrame = frame_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if ((*it)->target == target && (*it)->key == key && !(*it)->removed) {
            (*it)->removed = true;
            timers_.erase(it);
            return;
        }
    }
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    for (auto& t : timers_)
        if (t->target == target && t->key == key && !t->removed) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    unscheduleUpdate(target);
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
    // The map is keyed by address, so a leftover entry would pause a later object allocated at the
    // same place.
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& u : updates_)
        u->removed = true;
    for (auto& t : timers_)
        t->removed = true;
    updates_.clear();
    timers_.clear();
    paused_.clear();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) paused_[target] = true;
}

void Scheduler::resumeTarget(Ref* target) {
    paused_.erase(target);
}

bool Scheduler::isTargetPaused(Ref* target) const {
    return pausedNow(target);
}

size_t Scheduler::timerCount() const {
    return timers_.size();
}

void Scheduler::update(float dt) {
    // Walk copies: callbacks may schedule, unschedule or free anything, including themselves.
    // (The director never steps inside a step, so the copies are never walked twice at once.)
    std::vector<std::shared_ptr<Update>>& updates = walkUpdates_;
    updates.assign(updates_.begin(), updates_.end());
    for (auto& u : updates) {
        // Checked entry by entry, as an earlier callback in this step may have removed or paused
        // this one.
        if (u->removed || u->addedFrame >= frame_ || pausedNow(u->target)) continue;
        Ref* keep = u->target;
        // The callback may drop the target's last other reference; this one puts off the deletion
        // until the call returns.
        keep->retain();
        u->fn(dt);
        keep->release();
    }

    // Empties the copy but keeps its capacity, and lets go of entries removed during the walk.
    updates.clear();

    std::vector<std::shared_ptr<Timer>>& timers = walkTimers_;
    timers.assign(timers_.begin(), timers_.end());
    for (auto& t : timers) {
        if (t->removed || t->addedFrame >= frame_ || pausedNow(t->target)) continue;
        Ref* keep = t->target;
        keep->retain();
        // A paused timer never gets here, so it resumes with the progress it had.
        t->elapsed += dt;
        for (int n = 0; n < kMaxCatchUp && !t->removed; ++n) {
            double due;
            if (!t->fired)
                due = t->delay > 0 ? t->delay : t->interval;
            else
                due = t->interval;
            if (t->fired && t->interval <= 0) due = t->elapsed; // every step: whatever has passed
            // With a 0.1 s interval, a 0.25 s step fires twice and carries 0.05 s over.
            if (t->elapsed + kEpsilon < due) break;
            t->elapsed -= due;
            t->fired = true;
            bool last = !t->forever && --t->callsLeft == 0;
            if (last) {
                // Copy the callback first: unscheduling frees the timer's own copy.
                Callback fn = t->fn;
                // Unscheduled before the call, so the callback can schedule the same key afresh
                // instead of only changing this finished timer's interval.
                unschedule(t->target, t->key);
                fn(float(due));
                break;
            }
            t->fn(float(due));
            if (t->interval <= 0) break; // every-step timers fire once per step
        }
        // A 1.05 s step on a fresh 0.1 s timer makes 8 calls and leaves 0.25 s; fmod keeps 0.05 s,
        // so two calls are lost but the rhythm holds.
        if (!t->removed && t->interval > 0 && t->fired && t->elapsed + kEpsilon >= t->interval)
            t->elapsed = std::fmod(t->elapsed, t->interval); // fell too far behind: drop the rest
        keep->release();
    }
    timers.clear();
}

} // namespace eng
