// Runs an action again and again until stopped; each round starts with the time left
// over by the one before. Never done.
#pragma once
#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    double step(double dt) override;
    FiniteTimeAction* inner() const { return repeated_.get(); }

  protected:
    explicit RepeatForever(FiniteTimeAction* a) : repeated_(a) { inner_ = a; }
    Ptr<FiniteTimeAction> repeated_;
};

} // namespace eng
