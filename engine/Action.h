// Base of every action: something that changes a node over frame time (or at once). The action
// manager steps running actions once per Director step; an action runs on one node at a time.
// FiniteTimeAction, ActionInterval and ActionInstant are the three bases the concrete actions
// (MoveTo, Sequence, CallFunc, ...) derive from.
#pragma once
#include <cstdint>

#include "engine/Ref.h"

namespace eng {

class Node;
class ActionManager;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to its node and resets its progress; called when it starts running.
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is stopped; unbinds the node.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds and returns what is left of dt once the action has finished
    // (0 while it is still running), so that a sequence hands the rest to its next action.
    virtual double step(double dt) = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // True while an action manager runs it.
    bool isRunning() const { return manager_ != nullptr; }

  protected:
    Action() = default;
    Node* target_ = nullptr;
    // The action a step of this one steps in its turn (a sequence's current action, what a repeat
    // repeats), which the action manager fetches ahead; nullptr for none.
    Action* inner_ = nullptr;

  private:
    friend class ActionManager;
    int tag_ = kInvalidTag;
    ActionManager* manager_ = nullptr;
    uint64_t addedFrame_ = 0;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
  public:
    float duration() const { return duration_; }

  protected:
    explicit FiniteTimeAction(float d) : duration_(d > 0 ? d : 0) {}
    float duration_;
};

// Spread over its duration: step() turns elapsed time into progress t in [0, 1] for update(t).
// It finishes on the step where the elapsed time reaches the duration (a duration of 0 finishes
// on its first step), with t = 1 exactly.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double step(double dt) override;
    // Progress hook; t is 0 at the first step of a zero-time start and 1 at the end.
    virtual void update(float t) = 0;
    double elapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float d) : FiniteTimeAction(d) {}
    double elapsed_ = 0;
    bool done_ = false;
};

// Happens at once, on its first step, and hands the whole dt on.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double step(double dt) override;
    virtual void perform() = 0;

  protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool done_ = false;
};

} // namespace eng
