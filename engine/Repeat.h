// Runs an action a number of times in a row (the leftover time of one round starts the next).
#pragma once
#include "engine/Action.h"
#include "engine/Ptr.h"

namespace eng {

class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

  protected:
    Repeat(FiniteTimeAction* a, unsigned int times);
    Ptr<FiniteTimeAction> repeated_;
    unsigned int times_, count_ = 0;
};

} // namespace eng
